// The play screen: the grid, the options, the highlighted word and its
// clue, and the answers a caller gives.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/puzzle_file.h"
#include "game/scoring.h"
#include "puzzle/bars.h"
#include "puzzle/numbering.h"
#include "puzzle/puzzle.h"

namespace zw::game {

struct Game;

// Works on the visit's puzzle until the caller presses Q.
void PlayPuzzle(Game& game, LoadedPuzzle& current);

// The clue numbers NUMBERS YES shows: each word's, and each square's that
// starts a word.
struct Numbering {
  explicit Numbering(const puzzle::Puzzle& puzzle);
  puzzle::ClueNumbers Words;
  int at(int column, int row) const { return Squares_[static_cast<size_t>((row - 1) * puzzle::kMaxGrid + column - 1)]; }

 private:
  std::array<int, puzzle::kMaxGrid * puzzle::kMaxGrid> Squares_{};
};

// Without numbering, the word's cells and "Clue = " as ever; with it, the
// numbers in the open squares that start words and the word's number and
// direction before its clue. Bars are drawn between two shown squares that
// no one word holds: "\xBA" beside a square, "\xDC" in its right half under it.
void DrawWordNormal(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction,
                    const Numbering* numbering = nullptr, const puzzle::Bars* bars = nullptr);
void DrawWordHighlighted(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction,
                         const Numbering* numbering = nullptr, const puzzle::Bars* bars = nullptr);

// "41A Clue = text", or "41A text" where that would pass the screen's 80 columns.
std::string NumberedClueLine(int number, Direction direction, std::string_view clue);

struct WordName {
  int Number = 0;
  std::optional<Direction> Along;  // none when the caller named no direction
};
// What a caller types to go to a word: "41A", "41 across", "7d", "7 Down", "12".
std::optional<WordName> ParseWordName(std::string_view typed);
// The word so named, as its direction and place in that list: in the
// direction named, else in `current` first; none when no word has the number.
std::optional<std::pair<Direction, size_t>> FindNamedWord(const puzzle::ClueNumbers& numbers, const WordName& name,
                                                          Direction current);

}  // namespace zw::game
