// The console: the only way the game talks to the player. Output reaches
// the caller (ANSI over the channel) and the local screen; input merges the
// caller's bytes with the local keyboard.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"

namespace zw::door {

void ClearScreen(Door& door);
void ClearToEol(Door& door);
void PrintText(Door& door, std::string_view text);
void PrintLine(Door& door, std::string_view text);
void SetColour(Door& door, int foreground);
void SetBackground(Door& door, int background);
void SetColours(Door& door, int foreground, int background);
void MoveCursor(Door& door, int column, int row);
uint8_t WaitKey(Door& door);
std::string InputLine(Door& door);
bool KeyWaiting(Door& door);
void SendRemote(Door& door, std::string_view text);

// Inside the runtime
uint8_t GetRawKey(Door& door);
bool ReadRemoteKey(Door& door, uint8_t& ch);
void TakeStackedCommand(Door& door, std::string& s);
void SetLocalForeground(Door& door, int colour);
void SetLocalBackground(Door& door, int colour);
bool LocalKeyPressed(Door& door);

// Strings are at most 255 characters.
inline std::string Cut(std::string_view text, size_t length = 255) {
  return std::string(text.substr(0, length));
}

}  // namespace zw::door
