// The puzzle chooser: every puzzle file of the door directory, nine to a
// page, opened on the play screen and saved afterwards.
#pragma once

namespace zw::game {

struct Game;

// Returns when the caller presses Q.
void ChoosePuzzle(Game& game);

}  // namespace zw::game
