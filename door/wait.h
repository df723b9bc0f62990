// Waiting for time or for input. What is pending for the sysop's screen and
// the line is sent first, so nothing sits unseen while the door waits.
#pragma once

namespace zw::door {

struct Door;

// Sends what is waiting for both screens and the line.
void FlushOutput(Door& door);
// Blocks until input arrives from the caller or the keyboard, or ms pass.
void IdleWait(Door& door, int ms);
// Waits ms milliseconds, then takes what the line brought meanwhile.
void Delay(Door& door, int ms);

}  // namespace zw::door
