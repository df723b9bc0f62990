/*
 * Runs the top level of a call: shows the menu, waits for one of its keys, runs the chosen
 * activity and starts again until Quit. DrawMenu and SayMenu are the full-screen and the line-mode
 * form of the same menu, and each returns the keys it offers, which AskKey then takes as the
 * choices. The form is picked anew on every turn, so a change of screen mode shows at once.
 */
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
#include "game/line_mode.h"
#include "game/players.h"
#include "game/positions.h"
#include "game/title.h"
#include "game/transfer.h"
#include "text/number.h"

namespace zw::game {

using namespace zw::door;

// Prints in three pieces so that just the hot key changes colour: "(H)elp" goes out as "(", "H"
// and ")elp". The text must not be empty, since taking its second character would then throw.
void DrawMenuItem(Game& game, std::string_view text, int textColour, int keyColour) {
  Door& d = game.Door;
  SetColour(d, textColour);
  PrintText(d, text.substr(0, 1));
  SetColour(d, keyColour);
  PrintText(d, text.substr(1, 1));
  SetColour(d, textColour);
  if (text.size() > 2) PrintText(d, text.substr(2));
}

namespace {

struct Item {
  int Row;
  const char* Text;
  int TextColour;
};

// Its keys: the items' hot keys. The prompt for a choice is the caller's.
std::string DrawMenu(Game& game) {
  Door& d = game.Door;
  static const Item kItems[] = {
      {7, "(P)ick a Zarn-Word Puzzle to work on", colour::kMenuItem},
      {8, "(V)iew high scores", colour::kMenuItem},
      {9, "(U)pload a puzzle", colour::kMenuItem},
      {10, "(D)ownload Puzzle Maker", colour::kMenuItem},
      {11, "(H)elp", colour::kMenuHelpItem},
  };
  // With a league its standings come before Quit, which moves down a row;
  // with line mode to choose, its item comes after Quit.
  const bool league = InLeague(game);
  std::vector<Item> items(std::begin(kItems), std::end(kItems));
  if (league) items.push_back({12, "(L)eague standings", colour::kMenuItem});
  items.push_back({league ? 13 : 12, "(Q)uit", colour::kMenuQuitItem});
  const bool lineMode = LineModeAvailable(game);
  if (lineMode) items.push_back({items.back().Row + 1, "(T)ext lines, for screen readers", colour::kMenuItem});
  ClearScreen(d);
  DrawTitleBox(game, d.Session.ProgramName, colour::kMenuBoxText, colour::kMenuBoxFrame);
  MoveCursor(d, position::kMenuCreditColumn, position::kMenuCreditRow);
  SetColour(d, colour::kMenuCredit);
  PrintLine(d, "Crosswords shared by every caller");
  std::string keys;
  for (const Item& item : items) {
    MoveCursor(d, position::kMenuColumn, item.Row);
    DrawMenuItem(game, item.Text, item.TextColour, colour::kMenuHotKey);
    // The key is read from the item's own text, so a new item is offered without further change
    // here, but MainMenu still needs a case for it.
    keys += item.Text[1];
  }
  // The prompt moves down one row for each optional item, keeping its distance from the list.
  MoveCursor(d, position::kMenuColumn, position::kMenuChoiceRow + (league ? 1 : 0) + (lineMode ? 1 : 0));
  SetColour(d, colour::kMenuChoice);
  return keys;
}

std::string SayMenu(Game& game) {
  Door& d = game.Door;
  ClearScreen(d);
  Say(game, d.Session.ProgramName + ": crosswords shared by every caller");
  Say(game, "P: Pick a puzzle to work on");
  Say(game, "V: View high scores");
  Say(game, "U: Upload a puzzle");
  Say(game, "D: Download the puzzle maker");
  Say(game, "H: Help");
  // Unlike DrawMenu, this list is written by hand and has to agree with the lines said. The width
  // key is added below, as just the one that changes the current width is offered.
  std::string keys = "PVUDHFQ";
  if (InLeague(game)) {
    Say(game, "L: League standings");
    keys += 'L';
  }
  Say(game, "F: Full screen instead of lines");
  Say(game, game.Lines.Narrow ? "W: Wide lines, up to 80 columns" : "N: Narrow lines, for a small screen");
  keys += game.Lines.Narrow ? 'W' : 'N';
  Say(game, "Q: Quit");
  return keys;
}

void ShowHelp(Game& game) {
  Door& d = game.Door;
  ReportActivity(d, "reading the help");
  SetColour(d, colour::kPlainText);
  ClearScreen(d);
  if (InLines(game)) {
    SayTextFile(game, kLineHelpFile);
    PrintText(d, "Hit a key to continue");
  } else {
    ShowTextFile(d, std::string(kGameBaseName) + ".HLP");
  }
  WaitKey(d);
}

}  // namespace

void MainMenu(Game& game) {
  Door& d = game.Door;
  for (;;) {
    ReportActivity(d, "main menu");
    const std::string keys = InLines(game) ? SayMenu(game) : DrawMenu(game);
    switch (AskKey(game, "Choice: ", keys)) {
      case 'P': ChoosePuzzle(game); break;
      case 'V': ShowHighScores(game); break;
      case 'U': UploadPuzzle(game); break;
      case 'D': DownloadMaker(game); break;
      case 'L': ShowLeagueStandings(game); break;
      case 'H': ShowHelp(game); break;
      case 'T': ChooseScreenMode(game, kLineMode); break;
      case 'F': ChooseScreenMode(game, kFullScreen); break;
      case 'N': ChooseScreenMode(game, kNarrowLineMode); break;
      // W is offered in narrow lines and leads to the same mode as T does from the full screen.
      case 'W': ChooseScreenMode(game, kLineMode); break;
      case 'Q': return;
    }
  }
}

}  // namespace zw::game
