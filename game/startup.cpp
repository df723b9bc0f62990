#include "game/startup.h"

#include <cstdio>
#include <exception>
#include <string>

#include "door/startup.h"
#include "door/console.h"
#include "door/detect.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/menu.h"
#include "game/players.h"
#include "game/settings.h"
#include "game/title.h"
#include "platform/dosfs.h"
#include "platform/exit.h"

namespace zw::game {

using namespace zw::door;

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

void QuitGame(Game& game, int code) {
  ClearScreen(game.door);
  ShowHighScores(game);
  platform::EndProgram(code);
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
