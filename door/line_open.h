// The caller's line: a descriptor handed over by the BBS (/H, DOOR32.SYS)
// or the serial device of the call's port, with the channel's back end
// over it.
#pragma once
#include "serial/channel.h"

namespace zw::door {

struct Door;

// What the channel's drivers take of the door: the port table and the
// FOSSIL preset of the session, and the time limit holding in every wait
// for the line (the rings keep the context's sizes).
serial::DriverContext DriverContextOf(Door& door);

// Opens the line the session names and the back end that Driver selects;
// false when there is none to be had (it has then said why through DoorError).
bool OpenCallerLine(Door& door);
// Start-up's opening of a call that is not local: the back end the session
// asks for, the line through Door::OpenLine, the channel at the locked
// speed or the call's own. False when there was no line.
bool OpenCallChannel(Door& door);

}  // namespace zw::door
