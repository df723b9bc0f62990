/*
 * Lets the door rest for input or for time. Both waits flush first, then block, then let the
 * channel catch up with the line; a local-only session leaves the channel alone.
 */
#include "door/wait.h"

#include "door/door.h"
#include "door/watch.h"
#include "platform/line/idle.h"
#include "serial/channel.h"

namespace zw::door {

void FlushOutput(Door& door) {
  door.Machine.FlushScreen();
  PublishScreen(door);
  if (!door.Session.LocalOnly) serial::FlushChannel(door.Channel);
}

void IdleWait(Door& door, int ms) {
  FlushOutput(door);
  // Null for a local-only session, which also skips the catch-up below.
  platform::Line* line = door.Session.LocalOnly ? nullptr : door.Line.get();
  // The sysop's screen catches up and the watchers are served from the same poll.
  platform::PollSource* sources[] = {door.Machine.Terminal, WatchSource(door)};
  platform::WaitForInput(door.Machine.Clock, door.Machine.Keyboard, line, ms, sources);
  if (line) serial::CatchUpChannel(door.Channel);
}

void Delay(Door& door, int ms) {
  FlushOutput(door);
  door.Machine.Clock.Sleep(ms);
  if (!door.Session.LocalOnly) serial::CatchUpChannel(door.Channel);
}

}  // namespace zw::door
