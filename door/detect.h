// What the environment can do: RIP on the caller's terminal, and the
// multitasker to hand idle time back to.
#pragma once
#include "door/door.h"

namespace zw::door {

void DetectMultitasker(Door& door);
bool DetectRip(Door& door);
void ShowMultitaskerLine(Door& door);
void GiveUpTimeSlice(Door& door);

// Sends what is waiting for both screens and the line.
void FlushOutput(Door& door);
// Blocks until input arrives from the caller or the keyboard, or ms pass.
void IdleWait(Door& door, int ms);

}  // namespace zw::door
