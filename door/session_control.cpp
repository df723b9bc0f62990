#include "door/session_control.h"

#include <string>

#include "door/console.h"
#include "door/door.h"
#include "door/door_error.h"
#include "platform/terminal.h"

namespace zw::door {

void ResetStatusState(Door& door) {
  door.status = StatusState{};
  door.status.StartTextMode = door.screen.TextMode();
}

int32_t ElapsedSeconds(Door& door) {
  auto now = door.machine.clock.Now();
  const auto& start = door.session.Start;
  int32_t h = now.hour;
  if (h < start.hour) h += 24;
  return (h * 3600 + now.minute * 60 + now.second) - (start.hour * 3600 + start.minute * 60 + start.second);
}

int16_t MinutesLeft(Door& door) {
  int32_t e = ElapsedSeconds(door);
  int32_t hours = e < 3600 ? 0 : e / 3600;
  int32_t minutes = (e % 3600) / 60;
  return static_cast<int16_t>(door.session.TimeLimit - (hours * 60 + minutes));
}

void UpdateStatusLine(Door& door) {
  auto& s = door.screen;
  auto& session = door.session;
  auto cursor = s.SaveCursor();
  s.HideCursor();
  s.SetWindow(1, 1, 80, 25);
  int16_t savedForeground = door.console.LocalForeground, savedBackground = door.console.LocalBackground;
  SetLocalForeground(door, session.StatusForeground);
  SetLocalBackground(door, session.StatusBackground);
  if (door.status.StatusNeedsFullDraw) {
    s.MoveCursor(1, 25);
    s.ClearToEol();
    s.Write(session.FirstName + " " + session.LastName);
    std::string centre = session.ProgramName + " - Node " + std::to_string(session.NodeNumber);
    s.MoveCursor(40 - static_cast<int>(centre.size()) / 2, 25);
    s.Write(centre);
    door.status.StatusNeedsFullDraw = false;
  }
  int32_t r = session.TimeLimit * 60 - ElapsedSeconds(door);
  s.MoveCursor(70, 25);
  s.Write(std::to_string(r / 60) + ":" + std::to_string(r % 60) + "   ");
  if (MinutesLeft(door) < 1) {
    s.ShowCursor();
    PrintLine(door, "");
    platform::EndProgram(0);
  }
  SetLocalForeground(door, savedForeground);
  SetLocalBackground(door, savedBackground);
  s.SetWindow(1, 1, 80, 24);
  s.RestoreCursor(cursor);
  if (!session.LocalScreenOff) s.ShowCursor();
}

void CarrierLost(Door& door) {
  door.screen.WriteLine();
  // Headless, the BBS's log is the only place a sysop can see why the call ended.
  StartupLine(door, "Carrier Dropped, returning to BBS.");
  platform::EndProgram(0);
}

void DrawLocalScreenOffNotice(Door& door) {
  auto& s = door.screen;
  const std::string& name = door.session.ProgramName;
  s.MoveCursor((80 - static_cast<int>(name.size())) / 2, 10);
  s.Write(name);
  s.MoveCursor(26, 12);
  s.Write("Local screen mode turned off.");
  s.MoveCursor(1, 1);
}

void RunExitHandler(Door& door) {
  if (!door.session.LocalOnly) {
    try {
      if (door.channel.ChannelOpen) DrainOutput(door);
    } catch (const platform::ProgramExit&) {
      // the carrier went while draining: nothing more can be sent
    }
    if (!door.session.FossilPreset) CloseChannel(door);
  }
  if (door.line) door.line->Release();
  if (door.screen.TextMode() != door.status.StartTextMode) door.screen.SetTextMode(door.status.StartTextMode);
  door.screen.ShowCursor();
  door.machine.FlushScreen();
}

void InstallExitHandler(Door& door) {
  door.machine.exits.Install([&door] { RunExitHandler(door); });
}

bool HangupRequestedLocally(Door& door) { return door.session.LocalOnly && platform::HangupRequested(); }

}  // namespace zw::door
