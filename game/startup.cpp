#include "game/startup.h"

#include <exception>
#include <string>

#include "door/console.h"
#include "door/detect.h"
#include "door/door_error.h"
#include "door/startup.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/line_mode.h"
#include "game/menu.h"
#include "game/players.h"
#include "game/settings.h"
#include "game/title.h"
#include "game/transfer.h"
#include "platform/os/descriptors.h"
#include "platform/os/directory.h"
#include "platform/os/dosfs.h"
#include "platform/os/exit.h"
#include "platform/os/process.h"

namespace zw::game {

using namespace zw::door;

void RequireAnsi(Game& game) {
  Door& d = game.Door;
  if (d.Session.GraphicsMode > 2) return;
  if (LineModeAvailable(game)) {
    // The call is in line mode already, unless the caller says otherwise.
    if (!d.Session.LineModeAsk) return;
    PrintLine(d, "This game draws a full screen on \"ANSI\" terminals, or comes as plain lines.");
    PrintText(d, "Are you set for ANSI? (y/N)? ");
    const uint8_t key = WaitKey(d);
    EchoKey(game, key);
    if (key == 'y' || key == 'Y') {
      SetLineMode(d, false);
    } else {
      Say(game, "Plain lines it is; F in the main menu gives the full screen.");
    }
    return;
  }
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
  ClearScreen(game.Door);
  ShowHighScores(game);
  platform::EndProgram(code);
}

namespace {

void PlainPause(platform::Machine& machine, int ms) {
  machine.FlushScreen();
  machine.Clock.Sleep(ms);
}

// Before the door runs, only the plain standard output can say so.
[[noreturn]] void EndWithoutConfigName(platform::Machine& machine) {
  platform::WriteAll(platform::kStandardOutput, " \nNo CFG file specified!!\n");
  PlainPause(machine, 800);
  platform::EndProgram(0);
}

void EndUnlessConfigOpens(Game& game) {
  if (platform::TextFile().Open(game.ConfigName)) return;
  // Nothing reaches the screen or the caller; a BBS's log still learns why.
  platform::Machine& machine = game.Door.Machine;
  if (machine.Log) {
    machine.Log("zarnword: cannot open the configuration file " + game.ConfigName + ": " +
                platform::WhyNotReadable(game.ConfigName));
  }
  platform::EndProgram(0);
}

// Upload names are drawn from it.
void SeedRandomFromTimeOfDay(Game& game) {
  auto now = game.Door.Machine.Clock.Now();
  game.Random.seed(static_cast<uint32_t>(((now.Hour * 60 + now.Minute) * 60 + now.Second) * 100 + now.Hundredths));
}

// An upload's directory outlives a door that was killed; no running door
// holds it any more.
void RemoveAbandonedUploads() {
  platform::RemoveAbandonedTransferDirectories(platform::CurrentDirectory().value_or("."));
}

// Once the names run out, uploads are refused: the sysop hears of it first.
void WarnWhenUploadNamesRunLow(Door& d) {
  int free = FreeUploadNames();
  if (free >= kFewUploadNames) return;
  StartupLine(d, "Only " + std::to_string(free) + " of " + std::to_string(kUploadNames) +
                     " upload names are left (ZWPUZZLE.AAA to ZWPUZZLE.YYY, open or solved).");
}

// Keys pressed during the title must not choose in the menu.
void DiscardTypedAhead(Door& d) {
  while (KeyWaiting(d)) WaitKey(d);
}

void RunStartup(Game& game, const std::vector<std::string>& args) {
  Door& d = game.Door;
  d.Session.ProgramName = kProgramName;
  if (args.empty()) EndWithoutConfigName(d.Machine);
  game.ConfigName = args[0];
  EndUnlessConfigOpens(game);

  if (d.Machine.StartScreen) d.Machine.StartScreen();
  StartDoor(d, game.ConfigName);  // from here on the caller's line belongs to the door
  game.CallerName = d.Session.FirstName + " " + d.Session.LastName;
  ReadGameSettings(game);
  RemoveAbandonedUploads();
  WarnWhenUploadNamesRunLow(d);
  RequireAnsi(game);
  TitleScreen(game);
  WaitKey(d);
  SeedRandomFromTimeOfDay(game);
  OpenPlayerRecord(game);
  TakeRecordedWidth(game);
  DiscardTypedAhead(d);
  ClearScreen(d);
  MainMenu(game);
  QuitGame(game, 0);
}

}  // namespace

int RunGame(platform::Machine& machine, const std::vector<std::string>& args) {
  Door door(machine);
  door.Args = args;
  door.CallerChoseLineMode = [](Door& d) {
    return PlaysInLines(StoredScreenMode(d.Session.FirstName + " " + d.Session.LastName));
  };
  Game game(door);
  DetectMultitasker(door);
  int code = 0;
  try {
    RunStartup(game, args);
  } catch (const platform::ProgramExit& e) {
    code = e.Code;
  } catch (const std::exception& e) {
    if (machine.Log) machine.Log(std::string("zarnword: ") + e.what());
    code = 1;
  }
  machine.Exits.Run();
  return code;
}

}  // namespace zw::game
