// Any bytes as a JPZ file, XML or zipped.
#include <cstdint>
#include <string_view>

#include "formats/jpz.h"
#include "fuzz/crossword_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckCrossword(zw::formats::ReadJpz(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
