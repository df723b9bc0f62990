// Any bytes as a puzzle file: the reader never leaves its buffers, and a file
// it accepts is written back in a form it accepts again, unchanged.
#include <cstdlib>
#include <string_view>

#include "puzzle/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zw::puzzle::TextLines lines(std::string_view(reinterpret_cast<const char*>(data), size));
  zw::puzzle::Puzzle puzzle;
  if (zw::puzzle::ParsePuzzle(lines, puzzle).error != zw::puzzle::PuzzleError::None) return 0;
  std::string written = zw::puzzle::FormatPuzzle(puzzle);
  zw::puzzle::TextLines again(written);
  zw::puzzle::Puzzle reread;
  if (zw::puzzle::ParsePuzzle(again, reread).error != zw::puzzle::PuzzleError::None) std::abort();
  if (zw::puzzle::FormatPuzzle(reread) != written) std::abort();
  return 0;
}
