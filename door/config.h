// The door configuration file and the runtime's command-line switches, and
// StartDoor, which turns a freshly started program into a door session.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"

namespace zw::door {

// How one configuration line is taken apart; only the blank separates words.
struct ConfigLine {
  std::string key;     // first word, upper case, at most 80
  std::string value;   // second word, upper case, at most 80
  std::string value2;  // third word, upper case, at most 80
  std::string rest;    // after the key and its blanks, trailing blanks dropped, case kept, at most 80
  std::string restUncut;  // the same without the 80-character cut, for paths
};
ConfigLine SplitConfigLine(std::string_view line);
// A line that is empty, a comment (";" first or second) or holds no word.
bool SkipConfigLine(std::string_view line);

// Leading blanks skipped; then an optionally signed decimal integer or "$"
// and hexadecimal digits; anything else gives 0. Callers keep the low bits.
int64_t ParseDoorNumber(std::string_view text);

// directory + base name + suffix + extension
std::string ConfigFileName(std::string_view name, std::string_view suffix);

void ApplySwitches(Door& door, bool& localSwitch);
void ReadDoorConfig(Door& door, std::string_view configName);
void StartDoor(Door& door, std::string_view configName);
// The error on the sysop's screen (and in the log when headless); a detail,
// when given, is one more line right after it that names what the text
// leaves out: which file, which line, which device.
void DoorError(Door& door, std::string_view text, std::string_view detail = {});
// Writes a start-up line on the local screen, and to the log when headless.
void StartupLine(Door& door, std::string_view text);

}  // namespace zw::door
