/*
 * Turns text into a 64-bit number, decimal or "$" hexadecimal, giving 0 when a character does not
 * fit.
 */
#include "door/number.h"

namespace zw::door {

int64_t ParseDoorNumber(std::string_view text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return 0;
  text = text.substr(pos);
  uint64_t value = 0;
  if (text[0] == '$') {
    if (text.size() == 1) return 0;
    for (char c : text.substr(1)) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return 0;
      // Excess digits push the high bits out of the unsigned value without an error, so
      // "$FFFFFFFFFFFFFFFF" gives -1.
      value = value * 16 + static_cast<uint64_t>(digit);
    }
    return static_cast<int64_t>(value);
  }
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Catches a sign with no digits after it.
  if (text.empty()) return 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // Negated as unsigned: "-9223372036854775808" must not overflow.
  return static_cast<int64_t>(negative ? 0 - value : value);
}

}  // namespace zw::door
