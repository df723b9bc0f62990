// The door configuration file: a key and its values a line, read once at
// start-up after the switches, which its keys override.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::door {

struct Door;

// TRANSFERIDLE and UPLOADMAXKB when not given: a minute, and a megabyte,
// far above any puzzle in any format.
inline constexpr int kDefaultTransferIdleSeconds = 60;
inline constexpr uint64_t kDefaultUploadMaxBytes = 1024 * 1024;

// How one configuration line is taken apart; only the blank separates words.
struct ConfigLine {
  std::string Key;        // first word, upper case, at most 80
  std::string Value;      // second word, upper case, at most 80
  std::string Value2;     // third word, upper case, at most 80
  std::string Rest;       // after the key and its blanks, trailing blanks dropped, case kept, at most 80
  std::string RestUncut;  // the same without the 80-character cut, for paths
};
ConfigLine SplitConfigLine(std::string_view line);
// A line that is empty, a comment (";" first or second) or holds no word.
bool SkipConfigLine(std::string_view line);

// directory + base name + suffix + extension
std::string ConfigFileName(std::string_view name, std::string_view suffix);

// The switches, then the file's keys into the session, then /L; a missing
// file or a value a key cannot take ends the program through DoorError.
void ReadDoorConfig(Door& door, std::string_view configName);

}  // namespace zw::door
