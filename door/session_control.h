// The rules that end a call (time limit, lost carrier), the status line that
// keeps the sysop informed, and the exit handler that gives the line back.
#pragma once
#include <cstdint>

#include "door/door.h"

namespace zw::door {

// Seconds since StartTime, a midnight in between allowed for.
int32_t ElapsedSeconds(Door& door);
int16_t MinutesLeft(Door& door);
void UpdateStatusLine(Door& door);
[[noreturn]] void CarrierLost(Door& door);
void DrawLocalScreenOffNotice(Door& door);
void InstallExitHandler(Door& door);
void RunExitHandler(Door& door);
// A local call whose terminal hung up or was told to stop.
bool HangupRequestedLocally(Door& door);

}  // namespace zw::door
