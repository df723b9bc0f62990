// The rules that end a call (time limit, lost carrier), the status line that
// keeps the sysop informed, and the exit handler that gives the line back.
#pragma once
#include <cstdint>

#include "platform/screen/text_screen.h"

namespace zw::door {

struct Door;

struct StatusState {
  // The name and title part of the status line is drawn once, then only the time.
  bool StatusNeedsFullDraw = true;
  // The local text mode found at start-up, which the exit handler restores.
  int StartTextMode = platform::TextScreen::kColourTextMode;
  // The elapsed seconds the status line shows, so a wait knows when it is due.
  int32_t ShownElapsed = -1;
  // Set once the time is used up: what the ending still sends gets until
  // the deadline to leave, then every wait for the line ends the call.
  bool EndingForTime = false;
  int64_t EndingDeadlineMs = 0;
};

// How long the end of a call that ran out of time waits for its last bytes.
inline constexpr int kEndingGraceMs = 2000;

// The start values, with the local text mode as it is now.
void ResetStatusState(Door& door);

// Seconds since StartTime, a midnight in between allowed for.
int32_t ElapsedSeconds(Door& door);
int16_t MinutesLeft(Door& door);
void UpdateStatusLine(Door& door);
// The call's time is used up: it ends as the time limit ends it.
[[noreturn]] void TimeUsedUp(Door& door);
// The inactivity limit (IDLE): a warning on the caller's bottom row a minute
// before it, and the end of the call when it comes. Checked while waiting.
void CheckIdle(Door& door);
// A key came: the caller is there again.
void KeyArrived(Door& door);
// The inactivity limit counts from now (the end of start-up, of a transfer).
void StartIdleCount(Door& door);
// The status line would show another time now: a second has passed.
bool StatusLineDue(Door& door);
// How long a wait for a key may block: until the status line is due (and
// with it the time limit), at most kLongestKeyWaitMs.
int KeyWaitMs(Door& door);
inline constexpr int kLongestKeyWaitMs = 1000;
// For every loop that waits for the line to take or deliver bytes: a call
// whose time is used up ends there, as it does in a wait for a key.
void CheckTimeWhileWaiting(Door& door);
// At most ms, and no longer than what is left of the grace once the time is used up.
int WaitWithinGrace(Door& door, int ms);
[[noreturn]] void CarrierLost(Door& door);
void DrawLocalScreenOffNotice(Door& door);
void InstallExitHandler(Door& door);
void RunExitHandler(Door& door);
// A local call whose terminal hung up or was told to stop.
bool HangupRequestedLocally(Door& door);

}  // namespace zw::door
