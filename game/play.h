// The play screen: the grid, the options, the highlighted word and its
// clue, and the answers a caller gives.
#pragma once
#include <cstdint>

#include "game/puzzle_file.h"
#include "puzzle/puzzle.h"

namespace zw::game {

struct Game;

using puzzle::Direction;

// Works on the visit's puzzle until the caller presses Q.
void PlayPuzzle(Game& game, LoadedPuzzle& current);

void DrawWordNormal(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction);
void DrawWordHighlighted(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction);
// Marks solved every open word of the list none of whose cells still shows
// "_", and returns the bonus: each such word's length div 3.
int16_t CompleteCrossingWords(const puzzle::Grid& grid, puzzle::WordList& list, Direction direction);

}  // namespace zw::game
