/*
 * Turns text into numbers and numbers into text. ParseNumber gathers the digits as one whole
 * number, counts those after the point and scales once at the end.
 */
#include "text/number.h"

#include <cmath>

namespace zw::text {

double ParseNumber(std::string_view text) {
  const size_t n = text.size();
  if (n == 0) return 0;
  auto at = [&](size_t pos) { return text[pos - 1]; };  // positions from 1
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The search stops at the last character even if it is no digit, so at(i) stays in range and the
  // result is 0.
  size_t i = 1;
  while (!digit(at(i)) && i < n) ++i;
  // For "-.25" i is 3, with '-' at 1 and '.' at 2.
  bool negative = (i > 1 && at(i - 1) == '-') || (i > 2 && at(i - 2) == '-' && at(i - 1) == '.');
  bool pointSeen = i > 1 && at(i - 1) == '.';
  int counted = 0, afterPoint = 0;
  long long digits = 0;
  for (size_t pos = i; pos <= n && (digit(at(pos)) || at(pos) == '.'); ++pos) {
    char c = at(pos);
    if (c == '.') {
      pointSeen = true;
      continue;
    }
    // Later digits are not counted in afterPoint either, so the scale stays right; twelve digits
    // also fit a long long.
    if (counted >= 12) continue;
    digits = digits * 10 + (c - '0');
    ++counted;
    if (pointSeen) ++afterPoint;
  }
  double value = static_cast<double>(negative ? -digits : digits);
  // "12.5.3" gives 1253 with two digits after the point, so 12.53.
  return value / std::pow(10.0, afterPoint);
}

int16_t RoundToInt16(double value) {
  double r = std::round(value);
  // Both bounds come before the cast, which is undefined for values that do not fit.
  if (!(r >= -32768.0)) return -32768;  // NaN too
  if (r > 32767.0) return 32767;
  return static_cast<int16_t>(r);
}

std::string WordToHex(uint16_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(4, '0');
  for (int i = 3; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kDigits[value & 15];
    value = static_cast<uint16_t>(value >> 4);
  }
  return out;
}

std::string PadLeft(std::string_view text, size_t width) {
  std::string out;
  // The test keeps the unsigned subtraction from wrapping.
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string PadLeft(long long value, size_t width) { return PadLeft(std::to_string(value), width); }

}  // namespace zw::text
