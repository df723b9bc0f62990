// What a line-mode caller gets from arbitrary text: never an ESC, the same
// whether the text comes whole or split where the input's first byte says,
// and text without an ESC passes as it is.
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/escapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zw::text::EscapeFilter;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  EscapeFilter whole;
  const std::string out = whole.Filter(text);
  if (out.find('\x1b') != std::string::npos || out.size() > text.size()) std::abort();
  const size_t cut = data[0] % (text.size() + 1);
  EscapeFilter pieces;
  if (pieces.Filter(text.substr(0, cut)) + pieces.Filter(text.substr(cut)) != out) std::abort();
  if (text.find('\x1b') == std::string_view::npos && out != text) std::abort();
  return 0;
}
