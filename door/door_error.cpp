/*
 * Prints to the local screen, and copies to the log only when the machine has no screen and a log
 * is set.
 */
#include "door/door_error.h"

#include <string>

#include "door/door.h"
#include "door/wait.h"

namespace zw::door {

void DoorError(Door& door, std::string_view text, std::string_view detail) {
  auto& screen = door.Screen;
  bool toLog = !door.Machine.hasScreen() && door.Machine.Log;
  screen.Write("\a\a");
  screen.WriteLine("ERROR: " + std::string(text));
  if (toLog) door.Machine.Log("ERROR: " + std::string(text));
  if (!detail.empty()) {
    screen.WriteLine(detail);
    if (toLog) door.Machine.Log(detail);
  }
  screen.Write("\a\a");
  // Last, so that both lines are on the screen and in the log before the pause.
  Delay(door, 2000);
}

void StartupLine(Door& door, std::string_view text) {
  door.Screen.WriteLine(text);
  if (!door.Machine.hasScreen() && door.Machine.Log) door.Machine.Log(text);
}

}  // namespace zw::door
