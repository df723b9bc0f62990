// PCBOARD.SYS: one binary record of 128 bytes, in the layout of PCBoard 12
// or of PCBoard 14 and 15.
#include "door/dropfile_pcboard.h"

#include <algorithm>
#include <cmath>

#include "door/dropfile.h"
#include "door/number.h"

namespace zw::door {
namespace {

// Blanks and NULs off both ends, but the last character always stays.
std::string TrimName(std::string_view text) {
  // Both loops stop at one character, so a field of blanks comes out as a single blank, and an
  // empty text stays empty.
  auto pad = [](char c) { return c == ' ' || c == '\0'; };
  while (text.size() > 1 && pad(text.front())) text.remove_prefix(1);
  while (text.size() > 1 && pad(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

// Byte 3 is the exponent, the top bit of byte 2 the sign, and the other 23 bits a fraction under
// an implied leading 1. For 00 00 70 86 that is 1.875 * 2^(134 - 129) = 60.
double MbfSingle(const unsigned char* p) {
  int exponent = p[3];
  if (exponent == 0) return 0;
  uint32_t fraction = p[0] | (p[1] << 8) | ((p[2] & 0x7Fu) << 16);
  double value = std::ldexp(1.0 + fraction / 8388608.0, exponent - 129);
  return (p[2] & 0x80) ? -value : value;
}

bool ParsePcboard14(std::string_view bytes, DoorSession& s) {
  // The fixed offsets below rely on this length check; a refused record leaves the session as it
  // was.
  if (bytes.size() < kPcboardRecordBytes) return false;
  auto byte = [&](size_t offset) { return static_cast<unsigned char>(bytes[offset]); };
  // "Y" colour; "N", "7" and anything unknown plain text.
  s.GraphicsMode = bytes[11] == 'Y' ? 3 : 1;
  std::string_view speed = bytes.substr(13, 5);
  while (!speed.empty() && speed.back() == ' ') speed.remove_suffix(1);
  s.BaudRate = LowBits<int32_t>(ParseDoorNumber(speed));
  if (bytes.substr(18, 5) == "Local") s.BaudRate = 0;
  std::string_view first = bytes.substr(25, 15);
  std::string_view full = bytes.substr(84, 25);
  // The last name is what follows the first blank of the full name, inner blanks kept: MARY VAN
  // DYKE gives VAN DYKE. With no blank the whole field is used.
  size_t blank = full.find(' ');
  std::string_view last = blank == std::string_view::npos ? full : full.substr(blank + 1);
  s.TimeLimit = static_cast<int16_t>(byte(109) | (byte(110) << 8));
  s.ComPort = LowBits<uint8_t>(ParseDoorNumber(bytes.substr(125, 1)));
  if (s.BbsType == BbsKind::Pcb15 && (byte(127) & 2)) s.GraphicsMode = 5;
  if (s.BaudRate == 0) s.ComPort = 0;
  s.FirstName = TrimName(first);
  s.LastName = TrimName(last);
  s.SecurityLevel = 50;
  // A port of 0 also makes the call local, though BaudRate keeps its value.
  s.LocalOnly = s.BaudRate == 0 || s.ComPort == 0;
  return true;
}

bool ParsePcboard12(std::string_view bytes, DoorSession& s) {
  s.SecurityLevel = 0;
  s.LocalOnly = false;
  if (bytes.size() < kPcboardRecordBytes) return false;
  std::string_view speed = bytes.substr(10, 2);
  // Stands for any code not matched below; L too keeps 300 and marks the call local through
  // LocalOnly.
  s.BaudRate = 300;
  if (speed == "12") s.BaudRate = 1200;
  else if (speed == "19") s.BaudRate = 19200;
  else if (speed[0] == '2') s.BaudRate = 2400;
  else if (speed[0] == '4') s.BaudRate = 4800;
  else if (speed[0] == '9') s.BaudRate = 9600;
  else if (speed[0] == 'L') s.LocalOnly = true;
  SplitName(bytes.substr(14, 25), s.FirstName, s.LastName, true);
  s.GraphicsMode = bytes[57] == '0' ? 1 : 3;
  auto number = [&](size_t offset) {
    // Fractions go before the sum: 15.9 + 14.9 counts as 29 seconds and rounds to 0 minutes, not
    // 1.
    return std::trunc(MbfSingle(reinterpret_cast<const unsigned char*>(bytes.data() + offset)));
  };
  double a = number(72), b = number(76), c = number(80);
  // Rounds half away from zero, so 30 seconds is 1 minute. The clamp comes before the cast because
  // a double outside int16_t's range has no defined conversion.
  double minutes = std::round((b - c + a) / 60);
  // A caller already past his time has none left.
  s.TimeLimit = static_cast<int16_t>(std::clamp(minutes, 0.0, 255.0));
  return true;
}

}  // namespace zw::door
