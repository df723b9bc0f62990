// The puzzle maker's reader over any bytes; whatever it keeps must be safe to
// draw, edit and save again, and every file the game accepts it accepts too,
// with the same words (its rules only drop the clue check and cut shorter).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "maker/puzzle_file.h"
#include "puzzle/reader.h"

namespace {
bool SameWords(const zw::puzzle::WordList& a, const zw::puzzle::WordList& b) {
  if (a.count() != b.count()) return false;
  for (size_t i = 0; i < a.count(); ++i) {
    const auto &x = a.at(i), &y = b.at(i);
    if (x.Column != y.Column || x.Row != y.Row || x.Answer != y.Answer || x.Clue != y.Clue || x.Solved != y.Solved) {
      return false;
    }
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zw::maker::LoadResult result = zw::maker::ParsePuzzleFile(bytes);
  zw::puzzle::Puzzle& p = result.Puzzle;
  if (p.Columns > zw::puzzle::kMaxGrid || p.Rows > zw::puzzle::kMaxGrid) std::abort();
  zw::text::TextLines lines(bytes);
  zw::puzzle::ReadResult game = zw::puzzle::ParsePuzzle(lines);
  if (game.Error == zw::puzzle::PuzzleError::None) {
    if (result.Error != zw::maker::LoadError::kNone) std::abort();
    if (!SameWords(game.Puzzle.Across, p.Across) || !SameWords(game.Puzzle.Down, p.Down)) std::abort();
  }
  if (p.Columns >= 1 && p.Rows >= 1) zw::maker::FormatPuzzleFile(p);
  return 0;
}
