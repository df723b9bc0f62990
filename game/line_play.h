// Play in line mode: the puzzle as numbered clues with the letters known so
// far, a clue chosen by its number and direction or the next one not yet
// solved, and the grid as rows of text on request. The answers go through
// the play screen's rules (game/scoring.h); the chooser saves the visit as
// it saves one on the full screen.
#pragma once
#include <string>
#include <string_view>

#include "game/puzzle_file.h"
#include "game/scoring.h"
#include "puzzle/puzzle.h"

namespace zw::game {

struct Game;

// Works on the visit's puzzle until the caller types Q.
void PlayInLines(Game& game, LoadedPuzzle& current);

// "6 Across, 6 letters, C-S-L-: Sand building with a moat": the letters the
// grid shows, "-" for the others (none when no letter is known), or
// "solved" and the answer.
std::string ClueLine(int number, Direction direction, const puzzle::PuzzleWord& word, const puzzle::Grid& grid);
// One row of the grid as the full screen shows it: the letter where one is
// shown, "-" for a letter still to find, "#" for the rest; the cells
// separated by blanks unless `packed` (narrow lines).
std::string GridRow(const puzzle::Puzzle& puzzle, int row, bool packed);

}  // namespace zw::game
