/*
 * Sleeps on the machine's clock after flushing the output, so the caller need not wait out the
 * pause to see it, then catches up the channel for a remote session.
 */
#include "door/door.h"

#include "door/detect.h"

namespace zw::door {

void Delay(Door& door, int ms) {
  FlushOutput(door);
  door.machine.clock.Sleep(ms);
  if (!door.session.LocalOnly) CatchUpChannel(door);
}

}  // namespace zw::door
