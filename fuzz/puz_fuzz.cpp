// Any bytes as an Across Lite .puz, with and without a key: never read past
// the end; a whole layout given its checksums again reads without a warning.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/puz.h"
#include "fuzz/crossword_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckCrossword(zw::formats::ReadPuz(bytes));
  CheckCrossword(zw::formats::ReadPuz(bytes, {"1234"}));
  auto resummed = zw::formats::WithPuzChecksums(bytes);
  if (resummed.ok() && !zw::formats::ReadPuz(resummed.Value).Warnings.empty()) std::abort();
  return 0;
}
