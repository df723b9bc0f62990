/*
 * Raises a to z byte by byte, whatever the locale, and keeps the text's length.
 */
#include "text/case.h"

namespace zw::text {

uint8_t UpperCase(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte; }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperCase(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace zw::text
