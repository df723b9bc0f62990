// The play screen's painters and scoring, used by PlayPuzzle.
#pragma once
#include <cstdint>

#include "game/game.h"

namespace zw::game {

enum class Direction { Across, Down };

void DrawWordNormal(Game& game, const puzzle::PuzzleWord& word, Direction direction);
void DrawWordHighlighted(Game& game, const puzzle::PuzzleWord& word, Direction direction);
// Marks solved every open word of the list none of whose cells still shows
// "_", and returns the bonus: each such word's length div 3.
int16_t CompleteCrossingWords(Game& game, puzzle::WordList& list, Direction direction);

}  // namespace zw::game
