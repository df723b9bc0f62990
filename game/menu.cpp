#include <cstdio>
#include <exception>
#include <string>

#include "door/console.h"
#include "door/detect.h"
#include "door/display_file.h"
#include "door/startup.h"
#include "game/game.h"
#include "platform/dosfs.h"
#include "puzzle/text.h"

namespace zw::game {

using namespace zw::door;

void DrawTitleBox(Game& game, std::string_view text, int textColour, int frameColour) {
  Door& d = game.door;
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

void DrawMenuItem(Game& game, std::string_view text, int textColour, int keyColour) {
  Door& d = game.door;
  SetColour(d, textColour);
  PrintText(d, text.substr(0, 1));
  SetColour(d, keyColour);
  PrintText(d, text.substr(1, 1));
  SetColour(d, textColour);
  if (text.size() > 2) PrintText(d, text.substr(2));
}

void ReadGameSettings(Game& game) {
  auto& s = game.settings;
  s = GameSettings{};
  platform::TextFile file;
  if (!file.Open(game.ConfigName)) return;
  std::string line;
  while (file.ReadLine(line, 255)) {
    std::string upper = puzzle::UpperCase(line);
    if (upper.find("SYSOPSEC") != std::string::npos) s.SysopSecurity = puzzle::RoundToInt16(puzzle::ParseNumber(line));
    if (upper.find("GUESSES") != std::string::npos) s.GuessLimit = puzzle::RoundToInt16(puzzle::ParseNumber(line));
    if (upper.find("COUNTALL") != std::string::npos && upper.find("NO") != std::string::npos) {
      s.CountAllGuesses = false;
    }
  }
  bool failed = file.failed();
  file.Close();
  if (failed) {
    PrintLine(game.door, "Error in the config file");
    QuitGame(game, 55);
  }
}

void RequireAnsi(Game& game) {
  Door& d = game.door;
  if (d.session.GraphicsMode > 2) return;
  PrintLine(d, "This game requires you to have your terminal emulation set as \"ANSI\".");
  PrintText(d, "Are you set for ANSI? (y/N)? ");
  uint8_t key = WaitKey(d);
  if (key != 'y' && key != 'Y') {
    PrintLine(d, " ");
    PrintText(d, "......Now returning to the BBS.......");
    QuitGame(game, 0);
  }
}

void TitleScreen(Game& game) {
  Door& d = game.door;
  const std::string& name = d.session.ProgramName;
  SetColour(d, 7);
  ClearScreen(d);
  MoveCursor(d, 40 - static_cast<int>(name.size()) / 2, 4);
  SetColour(d, 12);
  PrintLine(d, name);
  std::string version = kGameVersion;
  MoveCursor(d, 36 - static_cast<int>(version.size()) / 2, 6);
  SetColour(d, 14);
  PrintLine(d, "Version " + version);
  SetColour(d, 7);
}

void QuitGame(Game& game, int code) {
  ClearScreen(game.door);
  ShowHighScores(game);
  platform::EndProgram(code);
}

void MainMenu(Game& game) {
  Door& d = game.door;
  struct Item {
    int row;
    const char* text;
    int colour;
  };
  static const Item kItems[] = {
      {7, "(P)ick a Zarn-Word Puzzle to work on", 13},
      {8, "(V)iew high scores", 13},
      {9, "(U)pload a puzzle", 13},
      {10, "(D)ownload Puzzle Maker", 13},
      {11, "(H)elp", 2},
      {12, "(Q)uit", 9},
  };
  for (;;) {
    ClearScreen(d);
    DrawTitleBox(game, d.session.ProgramName, 2, 9);
    MoveCursor(d, 27, 5);
    SetColour(d, 15);
    PrintLine(d, "Crosswords shared by every caller");
    for (const Item& item : kItems) {
      MoveCursor(d, 11, item.row);
      DrawMenuItem(game, item.text, item.colour, 15);
    }
    MoveCursor(d, 11, 14);
    SetColour(d, 14);
    PrintText(d, "Choice: ");
    uint8_t key;
    do {
      key = static_cast<uint8_t>(puzzle::UpperCase(std::string(1, static_cast<char>(WaitKey(d))))[0]);
    } while (std::string_view("DHPQUV").find(static_cast<char>(key)) == std::string_view::npos);
    switch (key) {
      case 'P': ChoosePuzzle(game); break;
      case 'V': ShowHighScores(game); break;
      case 'U': UploadPuzzle(game); break;
      case 'D': DownloadMaker(game); break;
      case 'H':
        SetColour(d, 7);
        ClearScreen(d);
        ShowTextFile(d, std::string(kGameBaseName) + ".HLP");
        WaitKey(d);
        break;
      case 'Q': return;
    }
  }
}

namespace {

void PlainPause(platform::Machine& machine, int ms) {
  machine.FlushScreen();
  machine.clock.Sleep(ms);
}

void RunStartup(Game& game, const std::vector<std::string>& args) {
  Door& d = game.door;
  d.session.ProgramName = kProgramName;                   // 1
  if (args.empty()) {                                      // 2
    std::fputs(" \nNo CFG file specified!!\n", stdout);
    std::fflush(stdout);
    PlainPause(d.machine, 800);
    platform::EndProgram(0);
  }
  game.ConfigName = args[0];
  if (!platform::TextFile().Open(game.ConfigName)) {  // 3
    // Nothing reaches the screen or the caller; a BBS's log still learns why.
    if (d.machine.log) {
      d.machine.log("zarnword: cannot open the configuration file " + game.ConfigName + ": " +
                    platform::WhyNotReadable(game.ConfigName));
    }
    platform::EndProgram(0);
  }
  if (d.machine.startScreen) d.machine.startScreen();
  StartDoor(d, game.ConfigName);                           // 4
  game.CallerName = d.session.FirstName + " " + d.session.LastName;  // 5
  ReadGameSettings(game);                                  // 6
  RequireAnsi(game);                                       // 7
  TitleScreen(game);                                       // 8
  WaitKey(d);
  auto now = d.machine.clock.Now();                        // 9
  game.random.seed(static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths));
  OpenPlayerRecord(game);                                  // 10
  while (KeyWaiting(d)) WaitKey(d);                        // 11
  ClearScreen(d);                                          // 12
  MainMenu(game);
  QuitGame(game, 0);
}

}  // namespace

int RunGame(platform::Machine& machine, const std::vector<std::string>& args) {
  Door door(machine);
  door.args = args;
  Game game(door);
  DetectMultitasker(door);
  int code = 0;
  try {
    RunStartup(game, args);
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  } catch (const std::exception& e) {
    if (machine.log) machine.log(std::string("zarnword: ") + e.what());
    code = 1;
  }
  machine.exits.Run();
  return code;
}

}  // namespace zw::game
