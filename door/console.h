// The console: the only way the game talks to the player. Output reaches
// the caller (ANSI over the channel) and the local screen; input merges the
// caller's bytes with the local keyboard.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "text/escapes.h"
#include "text/line_editor.h"
#include "text/lines.h"

namespace zw::door {

struct Door;

// The console's own state, for the whole run.
struct ConsoleState {
  // What the caller's terminal is taken to show: 0-31 (16 and up blink), 0-7.
  uint8_t CurrentForeground = 0;
  uint8_t CurrentBackground = 0;
  uint8_t DefaultForeground = 7;
  uint8_t DefaultBackground = 0;
  // The last local colours asked for, kept even under MONO: the status line restores them.
  int16_t LocalForeground = 0;
  int16_t LocalBackground = 0;
  uint8_t PendingKey = 0;         // what followed an ESC without making a cursor key
  bool LocalScanCodeDue = false;  // a local extended key's 0 came, its scan code not yet
  std::string PendingCommands;    // the rest of a typed line after its first ";"
  int16_t PollCounter = 0;        // passes of the polling loop since GetRawKey began
  bool DisplayFileMode = false;   // local output goes through the ANSI interpreter
  // The inactivity limit (IDLE): when the caller's last key came, and
  // whether the warning is on the screens.
  int64_t LastKeyMs = 0;
  bool IdleWarningShown = false;
  // In line mode every byte to the caller passes it.
  text::EscapeFilter LineFilter;
  // Line ends at the end of what a line-mode caller got: 0 in a line, 1 at
  // the start of one, 2 after an empty one (and before anything was sent).
  uint8_t LineEnds = 2;
};

// StartDoor's part of the console, in the order it calls them.
void ResetConsoleState(Door& door);  // every field to its start value
// Light grey on black on the local screen, and as the colours the caller's
// terminal is taken to start from.
void SetDefaultColours(Door& door);
// From here on the caller's terminal is taken to show the default colours.
void AssumeDefaultColours(Door& door);
// Forgets a held-back key and stacked commands, and starts polling and
// local output afresh; the colours stay.
void ResetConsoleInput(Door& door);

// Line mode (DoorSession::LineMode) on or off for the rest of the call. In
// line mode colours and cursor moves reach only the local screen, a clear
// screen is an empty line, and no escape sequence in any text reaches the
// caller. Either way the caller's terminal is put back to its plain colours
// first, which the console then takes it to show.
void SetLineMode(Door& door, bool on);

// What WaitKey makes of the caller's cursor keys: the WordStar control keys.
inline constexpr uint8_t kKeyUp = 5, kKeyDown = 24, kKeyRight = 4, kKeyLeft = 19;

void ClearScreen(Door& door);
void ClearToEol(Door& door);
void PrintText(Door& door, std::string_view text);
void PrintLine(Door& door, std::string_view text);
void SetColour(Door& door, int foreground);
void SetBackground(Door& door, int background);
void SetColours(Door& door, int foreground, int background);
void MoveCursor(Door& door, int column, int row);
uint8_t WaitKey(Door& door);
// keys: what the typed keys become (an answer keeps accented letters).
std::string InputLine(Door& door, text::TypedKeys keys = text::TypedKeys::kAsciiOthersAsPoint);
bool KeyWaiting(Door& door);
void SendRemote(Door& door, std::string_view text);

// Inside the runtime
uint8_t GetRawKey(Door& door);
bool ReadRemoteKey(Door& door, uint8_t& ch);
void TakeStackedCommand(Door& door, std::string& s);
void SetLocalForeground(Door& door, int colour);
void SetLocalBackground(Door& door, int colour);
bool LocalKeyPressed(Door& door);
// The SGR sequence that sets these colours from any state.
std::string ColourSequence(int foreground, int background);


}  // namespace zw::door
