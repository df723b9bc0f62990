// Any bytes as an ipuz file: no exception escapes, no nesting overflows the stack.
#include <cstdint>
#include <string_view>

#include "formats/ipuz.h"
#include "fuzz/crossword_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckCrossword(zw::formats::ReadIpuz(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
