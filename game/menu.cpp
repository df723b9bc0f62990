#include "game/menu.h"

#include <string>
#include <vector>

#include "door/console.h"
#include "door/display_file.h"
#include "door/watch.h"
#include "game/chooser.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/league.h"
#include "game/positions.h"
#include "game/title.h"
#include "game/transfer.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::game {

using namespace zw::door;

void DrawMenuItem(Game& game, std::string_view text, int textColour, int keyColour) {
  Door& d = game.Door;
  SetColour(d, textColour);
  PrintText(d, text.substr(0, 1));
  SetColour(d, keyColour);
  PrintText(d, text.substr(1, 1));
  SetColour(d, textColour);
  if (text.size() > 2) PrintText(d, text.substr(2));
}

void MainMenu(Game& game) {
  Door& d = game.Door;
  struct Item {
    int Row;
    const char* Text;
    int TextColour;
  };
  static const Item kItems[] = {
      {7, "(P)ick a Zarn-Word Puzzle to work on", colour::kMenuItem},
      {8, "(V)iew high scores", colour::kMenuItem},
      {9, "(U)pload a puzzle", colour::kMenuItem},
      {10, "(D)ownload Puzzle Maker", colour::kMenuItem},
      {11, "(H)elp", colour::kMenuHelpItem},
  };
  // With a league its standings come before Quit, which moves down a row.
  const bool league = InLeague(game);
  std::vector<Item> items(std::begin(kItems), std::end(kItems));
  if (league) items.push_back({12, "(L)eague standings", colour::kMenuItem});
  items.push_back({league ? 13 : 12, "(Q)uit", colour::kMenuQuitItem});
  const std::string_view keys = league ? "DHLPQUV" : "DHPQUV";
  for (;;) {
    ReportActivity(d, "main menu");
    ClearScreen(d);
    DrawTitleBox(game, d.Session.ProgramName, colour::kMenuBoxText, colour::kMenuBoxFrame);
    MoveCursor(d, position::kMenuCreditColumn, position::kMenuCreditRow);
    SetColour(d, colour::kMenuCredit);
    PrintLine(d, "Crosswords shared by every caller");
    for (const Item& item : items) {
      MoveCursor(d, position::kMenuColumn, item.Row);
      DrawMenuItem(game, item.Text, item.TextColour, colour::kMenuHotKey);
    }
    MoveCursor(d, position::kMenuColumn, position::kMenuChoiceRow + (league ? 1 : 0));
    SetColour(d, colour::kMenuChoice);
    PrintText(d, "Choice: ");
    uint8_t key;
    do {
      key = text::UpperCase(WaitKey(d));
    } while (keys.find(static_cast<char>(key)) == std::string_view::npos);
    switch (key) {
      case 'P': ChoosePuzzle(game); break;
      case 'V': ShowHighScores(game); break;
      case 'U': UploadPuzzle(game); break;
      case 'D': DownloadMaker(game); break;
      case 'L': ShowLeagueStandings(game); break;
      case 'H':
        ReportActivity(d, "reading the help");
        SetColour(d, colour::kPlainText);
        ClearScreen(d);
        ShowTextFile(d, std::string(kGameBaseName) + ".HLP");
        WaitKey(d);
        break;
      case 'Q': return;
    }
  }
}

}  // namespace zw::game
