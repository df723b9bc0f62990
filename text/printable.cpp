/*
 * Replaces control bytes one for one, so the length stays the same.
 */
#include "text/printable.h"

namespace zw::text {

std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // As a signed char, a byte above 127 would be negative and count as below 32.
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '.';
  }
  return out;
}

}  // namespace zw::text
