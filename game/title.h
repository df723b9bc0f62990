// The title screen and the boxed title of the menu, the chooser and the
// high scores.
#pragma once
#include <string_view>

namespace zw::game {

struct Game;

void TitleScreen(Game& game);
// Centred on rows 1 to 3, four characters wider than the text.
void DrawTitleBox(Game& game, std::string_view text, int textColour, int frameColour);

}  // namespace zw::game
