#include "door/session_control.h"

#include <algorithm>
#include <string>

#include "door/console.h"
#include "door/door.h"
#include "door/door_error.h"
#include "door/positions.h"
#include "platform/os/signals.h"

namespace zw::door {

void ResetStatusState(Door& door) {
  door.Status = StatusState{};
  door.Status.StartTextMode = door.Screen.TextMode();
}

int32_t ElapsedSeconds(Door& door) {
  auto now = door.Machine.Clock.Now();
  const auto& start = door.Session.Start;
  int32_t h = now.Hour;
  if (h < start.Hour) h += 24;
  return (h * 3600 + now.Minute * 60 + now.Second) - (start.Hour * 3600 + start.Minute * 60 + start.Second);
}

int16_t MinutesLeft(Door& door) {
  int32_t e = ElapsedSeconds(door);
  int32_t hours = e < 3600 ? 0 : e / 3600;
  int32_t minutes = (e % 3600) / 60;
  return static_cast<int16_t>(door.Session.TimeLimit - (hours * 60 + minutes));
}

void UpdateStatusLine(Door& door) {
  auto& s = door.Screen;
  auto& session = door.Session;
  auto cursor = s.SaveCursor();
  s.HideCursor();
  s.SetWindow(1, 1, position::kScreenColumns, position::kScreenRows);
  int16_t savedForeground = door.Console.LocalForeground, savedBackground = door.Console.LocalBackground;
  SetLocalForeground(door, session.StatusForeground);
  SetLocalBackground(door, session.StatusBackground);
  if (door.Status.StatusNeedsFullDraw) {
    s.MoveCursor(1, position::kStatusRow);
    s.ClearToEol();
    s.Write(session.FirstName + " " + session.LastName);
    std::string centre = session.ProgramName + " - Node " + std::to_string(session.NodeNumber);
    s.MoveCursor(position::kStatusCentre - static_cast<int>(centre.size()) / 2, position::kStatusRow);
    s.Write(centre);
    door.Status.StatusNeedsFullDraw = false;
  }
  door.Status.ShownElapsed = ElapsedSeconds(door);
  int32_t r = session.TimeLimit * 60 - door.Status.ShownElapsed;
  s.MoveCursor(position::kStatusTimeColumn, position::kStatusRow);
  s.Write(std::to_string(r / 60) + ":" + std::to_string(r % 60) + "   ");
  if (MinutesLeft(door) < 1) {
    s.ShowCursor();
    TimeUsedUp(door);
  }
  SetLocalForeground(door, savedForeground);
  SetLocalBackground(door, savedBackground);
  s.SetWindow(1, 1, position::kScreenColumns, position::kWindowRows);
  s.RestoreCursor(cursor);
  if (!session.LocalScreenOff) s.ShowCursor();
}

void TimeUsedUp(Door& door) {
  door.Status.EndingForTime = true;
  door.Status.EndingDeadlineMs = door.Machine.Clock.MonotonicMs() + kEndingGraceMs;
  PrintLine(door, "");
  platform::EndProgram(0);
}

namespace {

int64_t IdleLimitMs(const Door& door) { return int64_t{door.Session.IdleMinutes} * 60'000; }

// Row 25 on both sides: the caller's screen keeps it free, and on the
// sysop's it is the status line, drawn again once the warning goes. A
// line-mode caller gets the warning as a line.
void IdleRow(Door& door, const std::string& text) {
  if (door.Session.LineMode) {
    // A line of its own, which the next key leaves where it is.
    if (!door.Session.LocalOnly && !text.empty()) SendRemote(door, "\r\n\a" + text + "\r\n");
  } else if (!door.Session.LocalOnly) {
    auto& con = door.Console;
    std::string seq =
        "\x1b"
        "7\x1b[s\x1b[" +
        std::to_string(position::kStatusRow) + ";1H";
    seq += text.empty() ? "\x1b[0m" : "\a\x1b[0;1;33m" + text;
    seq +=
        "\x1b[K\x1b[u\x1b"
        "8" +
        ColourSequence(con.CurrentForeground, con.CurrentBackground);
    SendRemote(door, seq);
  }
  auto& s = door.Screen;
  auto cursor = s.SaveCursor();
  s.SetWindow(1, 1, position::kScreenColumns, position::kScreenRows);
  s.MoveCursor(1, position::kStatusRow);
  int16_t foreground = door.Console.LocalForeground, background = door.Console.LocalBackground;
  SetLocalForeground(door, 14);
  SetLocalBackground(door, 0);
  s.ClearToEol();
  s.Write(text);
  SetLocalForeground(door, foreground);
  SetLocalBackground(door, background);
  s.SetWindow(1, 1, position::kScreenColumns, position::kWindowRows);
  s.RestoreCursor(cursor);
  door.Status.StatusNeedsFullDraw = true;
}

}  // namespace

void CheckIdle(Door& door) {
  int64_t limit = IdleLimitMs(door);
  if (limit == 0) return;
  int64_t idle = door.Machine.Clock.MonotonicMs() - door.Console.LastKeyMs;
  if (idle >= limit) {
    door.Screen.WriteLine();
    uint16_t minutes = door.Session.IdleMinutes;
    StartupLine(door, "No key for " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
                          ", returning to BBS.");
    TimeUsedUp(door);
  }
  // A minute before the end; halfway for a limit of one minute.
  int64_t warnAt = std::max(limit - 60'000, limit / 2);
  if (idle >= warnAt && !door.Console.IdleWarningShown) {
    door.Console.IdleWarningShown = true;
    int64_t seconds = (limit - idle + 999) / 1000;
    IdleRow(door, "Still there? Press a key within " + std::to_string(seconds) + " seconds, or the call ends.");
  }
}

void StartIdleCount(Door& door) { door.Console.LastKeyMs = door.Machine.Clock.MonotonicMs(); }

void KeyArrived(Door& door) {
  door.Console.LastKeyMs = door.Machine.Clock.MonotonicMs();
  if (!door.Console.IdleWarningShown) return;
  door.Console.IdleWarningShown = false;
  IdleRow(door, "");
}

bool StatusLineDue(Door& door) { return door.Session.StatusLineOn && ElapsedSeconds(door) != door.Status.ShownElapsed; }

int KeyWaitMs(Door& door) {
  if (!door.Session.StatusLineOn) return kLongestKeyWaitMs;
  // Just past the clock's next second, never before it: the clock tells
  // hundredths, so 10 ms more covers the part it does not.
  int intoSecond = door.Machine.Clock.Now().Hundredths * 10;
  return std::clamp(1000 - intoSecond + 10, 1, kLongestKeyWaitMs);
}

void CheckTimeWhileWaiting(Door& door) {
  if (door.Status.EndingForTime) {
    // The ending's own empty line may be what cannot leave.
    if (door.Machine.Clock.MonotonicMs() >= door.Status.EndingDeadlineMs) platform::EndProgram(0);
    return;
  }
  if (door.Session.StatusLineOn && MinutesLeft(door) < 1) UpdateStatusLine(door);
}

int WaitWithinGrace(Door& door, int ms) {
  if (!door.Status.EndingForTime) return ms;
  int64_t left = door.Status.EndingDeadlineMs - door.Machine.Clock.MonotonicMs();
  return static_cast<int>(std::clamp<int64_t>(left, 0, ms));
}

void CarrierLost(Door& door) {
  door.Screen.WriteLine();
  // Headless, the BBS's log is the only place a sysop can see why the call ended.
  StartupLine(door, "Carrier Dropped, returning to BBS.");
  platform::EndProgram(0);
}

void DrawLocalScreenOffNotice(Door& door) {
  auto& s = door.Screen;
  const std::string& name = door.Session.ProgramName;
  s.MoveCursor((position::kScreenColumns - static_cast<int>(name.size())) / 2, position::kScreenOffNameRow);
  s.Write(name);
  s.MoveCursor(position::kScreenOffNoticeColumn, position::kScreenOffNoticeRow);
  s.Write("Local screen mode turned off.");
  s.MoveCursor(1, 1);
}

void RunExitHandler(Door& door) {
  if (!door.Session.LocalOnly) {
    try {
      if (door.Channel.ChannelOpen) serial::DrainOutput(door.Channel);
    } catch (const platform::ProgramExit&) {
      // the carrier went while draining: nothing more can be sent
    }
    if (!door.Session.FossilPreset) serial::CloseChannel(door.Channel);
  }
  if (door.Line) {
    // A call that ran out of time gives its last bytes only what is left of
    // the grace: a caller who takes nothing would hold the node longer.
    if (door.Status.EndingForTime) {
      door.Line->Flush(WaitWithinGrace(door, kEndingGraceMs));
      door.Line->PurgeOutput();
    }
    door.Line->Release();
  }
  if (door.Screen.TextMode() != door.Status.StartTextMode) door.Screen.SetTextMode(door.Status.StartTextMode);
  door.Screen.ShowCursor();
  door.Machine.FlushScreen();
  UnpublishNode(door);
}

void InstallExitHandler(Door& door) {
  door.Machine.Exits.Install([&door] { RunExitHandler(door); });
}

bool HangupRequestedLocally(Door& door) { return door.Session.LocalOnly && platform::HangupRequested(); }

}  // namespace zw::door
