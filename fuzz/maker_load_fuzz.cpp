// The puzzle maker's reader over any bytes; whatever it keeps must be safe to
// draw, edit and save again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "maker/puzzle_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zw::maker::LoadResult result = zw::maker::ParsePuzzleFile(std::string_view(reinterpret_cast<const char*>(data), size));
  zw::puzzle::Puzzle& p = result.puzzle;
  if (p.columns > zw::puzzle::kMaxGrid || p.rows > zw::puzzle::kMaxGrid) std::abort();
  if (p.columns >= 1 && p.rows >= 1) zw::maker::FormatPuzzleFile(p);
  return 0;
}
