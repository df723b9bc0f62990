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
    if (x.column != y.column || x.row != y.row || x.answer != y.answer || x.clue != y.clue || x.solved != y.solved) {
      return false;
    }
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zw::maker::LoadResult result = zw::maker::ParsePuzzleFile(bytes);
  zw::puzzle::Puzzle& p = result.puzzle;
  if (p.columns > zw::puzzle::kMaxGrid || p.rows > zw::puzzle::kMaxGrid) std::abort();
  zw::text::TextLines lines(bytes);
  zw::puzzle::ReadResult game = zw::puzzle::ParsePuzzle(lines);
  if (game.error == zw::puzzle::PuzzleError::None) {
    if (result.error != zw::maker::LoadResult::Error::kNone) std::abort();
    if (!SameWords(game.puzzle.across, p.across) || !SameWords(game.puzzle.down, p.down)) std::abort();
  }
  if (p.columns >= 1 && p.rows >= 1) zw::maker::FormatPuzzleFile(p);
  return 0;
}
