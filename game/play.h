// The play screen's painters and scoring, used by PlayPuzzle.
#pragma once
#include <cstdint>

#include "game/game.h"

namespace zw::game {

using puzzle::Direction;

void DrawWordNormal(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction);
void DrawWordHighlighted(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction);
// Marks solved every open word of the list none of whose cells still shows
// "_", and returns the bonus: each such word's length div 3.
int16_t CompleteCrossingWords(const puzzle::Grid& grid, puzzle::WordList& list, Direction direction);

}  // namespace zw::game
