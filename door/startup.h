// StartDoor: turns a freshly started program into a running door session.
#pragma once
#include <string_view>

namespace zw::door {

struct Door;

// Called once, by the game, before any console operation: the switches and
// the configuration file, the exit handler, the drop file, the caller's
// line, then RIP and the multitasker. May end the program.
void StartDoor(Door& door, std::string_view configName);

}  // namespace zw::door
