#include "door/config.h"
#include "door/door.h"

namespace zw::door {

bool OpenCallerLine(Door& door) {
  DoorError(door, "No line to the caller is available in this build.");
  return false;
}

}  // namespace zw::door
