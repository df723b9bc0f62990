#include "door/door.h"

#include "door/detect.h"

namespace zw::door {

void Delay(Door& door, int ms) {
  FlushOutput(door);
  door.machine.clock.Sleep(ms);
}

}  // namespace zw::door
