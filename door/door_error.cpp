/*
 * Writes errors and start-up lines on the local screen, and also to the log when the machine has
 * no screen but does have a log function. An error is written in full before the two-second Delay
 * begins.
 */
#include "door/door_error.h"

#include <string>

#include "door/door.h"
#include "door/wait.h"

namespace zw::door {

void DoorError(Door& door, std::string_view text, std::string_view detail) {
  auto& screen = door.screen;
  bool toLog = !door.machine.hasScreen() && door.machine.log;
  screen.Write("\a\a");
  screen.WriteLine("ERROR: " + std::string(text));
  if (toLog) door.machine.log("ERROR: " + std::string(text));
  if (!detail.empty()) {
    screen.WriteLine(detail);
    if (toLog) door.machine.log(detail);
  }
  screen.Write("\a\a");
  Delay(door, 2000);
}

void StartupLine(Door& door, std::string_view text) {
  door.screen.WriteLine(text);
  if (!door.machine.hasScreen() && door.machine.log) door.machine.log(text);
}

}  // namespace zw::door
