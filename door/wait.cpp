#include "door/wait.h"

#include "door/channel.h"
#include "door/door.h"
#include "door/watch.h"
#include "platform/line/idle.h"

namespace zw::door {

void FlushOutput(Door& door) {
  door.machine.FlushScreen();
  PublishScreen(door);
  if (!door.session.LocalOnly) FlushChannel(door);
}

void IdleWait(Door& door, int ms) {
  FlushOutput(door);
  platform::Line* line = door.session.LocalOnly ? nullptr : door.line.get();
  // The sysop's screen catches up and the watchers are served from the same poll.
  platform::PollSource* sources[] = {door.machine.terminal, WatchSource(door)};
  platform::WaitForInput(door.machine.clock, door.machine.keyboard, line, ms, sources);
  if (line) CatchUpChannel(door);
}

void Delay(Door& door, int ms) {
  FlushOutput(door);
  door.machine.clock.Sleep(ms);
  if (!door.session.LocalOnly) CatchUpChannel(door);
}

}  // namespace zw::door
