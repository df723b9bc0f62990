// The main menu, the top level of a call.
#pragma once
#include <string_view>

namespace zw::game {

struct Game;

// Runs until the caller chooses Quit.
void MainMenu(Game& game);
// A text whose first three characters are "(", the hot key and ")".
void DrawMenuItem(Game& game, std::string_view text, int textColour, int keyColour);

}  // namespace zw::game
