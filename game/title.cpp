#include "game/title.h"

#include <string>

#include "door/console.h"
#include "game/colours.h"
#include "game/game.h"

namespace zw::game {

using namespace zw::door;

void DrawTitleBox(Game& game, std::string_view text, int textColour, int frameColour) {
  Door& d = game.Door;
  int length = static_cast<int>(text.size());
  int x = 39 - length / 2;
  std::string bar(static_cast<size_t>(length + 2), '\xCD');
  MoveCursor(d, x, 1);
  SetColour(d, frameColour);
  PrintLine(d, "\xC9" + bar + "\xBB");
  MoveCursor(d, x, 2);
  PrintText(d, "\xBA ");
  SetColour(d, textColour);
  PrintText(d, text);
  SetColour(d, frameColour);
  PrintLine(d, " \xBA");
  MoveCursor(d, x, 3);
  PrintLine(d, "\xC8" + bar + "\xBC");
}

void TitleScreen(Game& game) {
  Door& d = game.Door;
  const std::string& name = d.Session.ProgramName;
  SetColour(d, colour::kPlainText);
  ClearScreen(d);
  MoveCursor(d, 40 - static_cast<int>(name.size()) / 2, 4);
  SetColour(d, colour::kTitleName);
  PrintLine(d, name);
  std::string version = kGameVersion;
  MoveCursor(d, 36 - static_cast<int>(version.size()) / 2, 6);
  SetColour(d, colour::kTitleVersion);
  PrintLine(d, "Version " + version);
  SetColour(d, colour::kPlainText);
}

}  // namespace zw::game
