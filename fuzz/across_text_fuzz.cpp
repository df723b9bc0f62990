// Any bytes as an Across Lite text puzzle.
#include <cstdint>
#include <string_view>

#include "formats/across_text.h"
#include "fuzz/crossword_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckCrossword(zw::formats::ReadAcrossText(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
