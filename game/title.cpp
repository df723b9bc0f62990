/*
 * Draws the program's opening screen and the three-row box around a heading. Both functions ask
 * InLines first: a caller in line mode gets plain text and no cursor movement.
 */
#include "game/title.h"

#include <string>

#include "door/console.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/line_mode.h"
#include "game/positions.h"

namespace zw::game {

using namespace zw::door;

// The bar is two longer than the text, for the blank on either side, and the corners add two more.
// "Choose a Puzzle" has 15 characters, so the bar is 17 and the box 19 wide, its left edge 7
// columns before the centre column.
void DrawTitleBox(Game& game, std::string_view text, int textColour, int frameColour) {
  Door& d = game.Door;
  if (InLines(game)) {
    Say(game, text);  // no frame of box characters
    return;
  }
  int length = static_cast<int>(text.size());
  int x = position::kTitleBoxCentre - length / 2;
  std::string bar(static_cast<size_t>(length + 2), '\xCD');
  MoveCursor(d, x, position::kTitleBoxTop);
  SetColour(d, frameColour);
  PrintLine(d, "\xC9" + bar + "\xBB");
  MoveCursor(d, x, position::kTitleBoxTop + 1);
  PrintText(d, "\xBA ");
  SetColour(d, textColour);
  PrintText(d, text);
  SetColour(d, frameColour);
  PrintLine(d, " \xBA");
  MoveCursor(d, x, position::kTitleBoxTop + 2);
  PrintLine(d, "\xC8" + bar + "\xBC");
}

void TitleScreen(Game& game) {
  Door& d = game.Door;
  const std::string& name = d.Session.ProgramName;
  if (InLines(game)) {
    ClearScreen(d);
    Say(game, name + ", version " + kGameVersion);
    // The full screen waits without a word; a caller who cannot see it is told.
    PrintText(d, "Hit a key to continue");
    return;
  }
  SetColour(d, colour::kPlainText);
  ClearScreen(d);
  MoveCursor(d, position::kCentreColumn - static_cast<int>(name.size()) / 2, position::kTitleNameRow);
  SetColour(d, colour::kTitleName);
  PrintLine(d, name);
  std::string version = kGameVersion;
  MoveCursor(d, position::kTitleVersionCentre - static_cast<int>(version.size()) / 2, position::kTitleVersionRow);
  SetColour(d, colour::kTitleVersion);
  PrintLine(d, "Version " + version);
  // Whatever prints next would otherwise keep the version line's colour.
  SetColour(d, colour::kPlainText);
}

}  // namespace zw::game
