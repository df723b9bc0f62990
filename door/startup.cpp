#include "door/startup.h"

#include <string>

#include "door/config.h"
#include "door/console.h"
#include "door/detect.h"
#include "door/door.h"
#include "door/door_error.h"
#include "door/dropfile.h"
#include "door/line_open.h"
#include "door/local_screen.h"
#include "door/positions.h"
#include "door/session_control.h"
#include "door/wait.h"
#include "door/watch.h"
#include "platform/os/exit.h"

namespace zw::door {
namespace {

// Every setting that a key or a switch may change, before they are read.
void SetDefaultSettings(DoorSession& s) {
  s.NodeNumber = 1;
  s.StatusForeground = 7;
  s.StatusBackground = 1;
  s.ComPort = 0;
  s.ForceRip = false;
  s.PortBase = serial::kDefaultPortBase;
  s.PortIrq = serial::kDefaultPortIrq;
  s.SysopFirstName = "TOLV";
  s.SysopLastName = "MERKA";
  s.BbsType = BbsKind::Local;
  s.StatusLineOn = true;
  s.UseFossil = s.FossilPreset = false;
  s.LockedBaud = 0;
  s.MaxMinutes = 999;
  s.LocalColour = true;
  s.ColourCodeOne = false;
  s.DropFilePath.clear();
  s.LocalScreenOff = false;
  s.Dos5Idle = false;
  s.Telnet = true;
  s.TelnetNegotiate = false;
  s.CharsetSetting = Charset::Cp437;
  s.Utf8Terminal = false;
  s.IdleMinutes = 0;
  s.NodeDirectory = ".zarnword-nodes";
  s.TransferIdleSeconds = kDefaultTransferIdleSeconds;
  s.UploadMaxBytes = kDefaultUploadMaxBytes;
  s.UploadsPerDay = -1;
  s.ClueNumbers = false;
  s.LineModeOffered = s.LineModeNode = false;
  s.LineMode = s.LineModeAsk = false;
}

// Console output uses rows 1-24; row 25 is the status line's.
void ClearLocalWindow(Door& door) {
  door.Screen.SetWindow(1, 1, position::kScreenColumns, position::kWindowRows);
  door.Screen.ClearWindow();
}

// The session's time is measured from here.
void RecordStartTime(Door& door) {
  auto now = door.Machine.Clock.Now();
  door.Session.Start = StartTime{static_cast<int16_t>(now.Hour), static_cast<int16_t>(now.Minute),
                                 static_cast<int16_t>(now.Second)};
}

// A drop file can make the call local; without a keyboard nobody could
// ever answer, and the door would wait out the whole time limit.
void RequireKeyboardForLocalCall(Door& door) {
  const auto& s = door.Session;
  if (!s.LocalOnly || door.Machine.hasKeyboard()) return;
  DoorError(door, "Local call needs a keyboard: standard input is not a terminal",
            s.LineHandle >= 0 ? "  the drop file names no port (a local call); the line from /H is not used"
                              : "  the drop file names no port, so the call is local");
  platform::EndProgram(0);
}

void WarnWhenFossilNotReady(Door& door) {
  if (!door.Session.UseFossil || door.Channel.FossilReady || door.Session.LocalOnly) return;
  StartupLine(door, "");
  StartupLine(door, "Fossil was not initialized properly! You should change to INTERNAL");
  StartupLine(door, "communications routines.");
  Delay(door, 1500);
}

// Known before anything is sent that a plain terminal cannot take: the
// node's switch, the caller's own choice, or a drop file that reports no
// ANSI, in which case the game asks.
void ChooseLineMode(Door& door) {
  auto& s = door.Session;
  if (s.LineModeNode) {
    s.LineMode = true;
    return;
  }
  if (!s.LineModeOffered) return;
  const bool chosen = door.CallerChoseLineMode && door.CallerChoseLineMode(door);
  s.LineModeAsk = !chosen && s.GraphicsMode <= 2;
  s.LineMode = chosen || s.LineModeAsk;
}

// /R, or a terminal that answers the RIP query, makes the call RIP. The
// query is an escape sequence, which a line-mode caller never gets.
void DetectGraphicsMode(Door& door) {
  auto& s = door.Session;
  if (s.ForceRip) s.GraphicsMode = 5;
  if (s.LineMode) {
    ChooseCharsetWithoutAsking(door);
    return;
  }
  if (s.GraphicsMode != 5 && DetectRip(door)) s.GraphicsMode = 5;
}

// Only a plain ANSI caller gets them; the multitasker line turns the colours
// green on black right after.
void SendStatusColoursToAnsiCaller(Door& door) {
  if (door.Session.GraphicsMode != 3) return;
  SetColour(door, door.Session.StatusForeground);
  SetBackground(door, door.Session.StatusBackground);
}

}  // namespace

void StartDoor(Door& door, std::string_view configName) {
  auto& s = door.Session;
  ResetAnsiState(door);
  ResetStatusState(door);
  ResetConsoleState(door);
  ClearLocalWindow(door);
  SetDefaultSettings(s);
  InstallExitHandler(door);
  ReadDoorConfig(door, configName);
  ClearLocalWindow(door);
  SetDefaultColours(door);
  RecordStartTime(door);
  ReadDropFile(door);
  RequireKeyboardForLocalCall(door);
  // The port table stays in the session, where the channel's back end reads it.
  if (!s.LocalOnly && !OpenCallChannel(door)) platform::EndProgram(0);
  // Only now: the node's own directory and socket would otherwise take the
  // first free descriptors, and a drop file or /H naming one the BBS never
  // opened would find them there instead of nothing.
  PublishNode(door);
  WarnWhenFossilNotReady(door);
  ChooseLineMode(door);
  DetectGraphicsMode(door);
  CheckDesqviewAgain(door);
  AssumeDefaultColours(door);
  SendStatusColoursToAnsiCaller(door);
  ResetConsoleInput(door);
  ApplyDos5Idle(door);
  ShowMultitaskerLine(door);
  StartIdleCount(door);
}

}  // namespace zw::door
