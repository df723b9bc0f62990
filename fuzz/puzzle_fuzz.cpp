// Any bytes as a puzzle file: the reader never leaves its buffers, and a file
// it accepts is written back in a form it accepts again, unchanged.
#include <cstdlib>
#include <string_view>

#include "puzzle/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zw::text::TextLines lines(std::string_view(reinterpret_cast<const char*>(data), size));
  zw::puzzle::ReadResult read = zw::puzzle::ParsePuzzle(lines);
  if (read.Error != zw::puzzle::PuzzleError::None) return 0;
  std::string written = zw::puzzle::FormatPuzzle(read.Puzzle);
  zw::text::TextLines again(written);
  zw::puzzle::ReadResult reread = zw::puzzle::ParsePuzzle(again);
  if (reread.Error != zw::puzzle::PuzzleError::None) std::abort();
  if (zw::puzzle::FormatPuzzle(reread.Puzzle) != written) std::abort();
  return 0;
}
