// The two top-ten tables from the player records, on the screen and in the
// display files "Zarnhigh.ans" and "ZarnHigh.asc".
#pragma once

namespace zw::game {

struct Game;

// Writes both files, shows the tables and waits for a key.
void ShowHighScores(Game& game);

}  // namespace zw::game
