// The play screen: the grid, the options, the highlighted word and its
// clue, and the answers a caller gives.
#pragma once
#include "game/puzzle_file.h"
#include "game/scoring.h"
#include "puzzle/puzzle.h"

namespace zw::game {

struct Game;

// Works on the visit's puzzle until the caller presses Q.
void PlayPuzzle(Game& game, LoadedPuzzle& current);

void DrawWordNormal(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction);
void DrawWordHighlighted(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction);

}  // namespace zw::game
