#include "door/console.h"

#include <algorithm>
#include <optional>

#include "door/detect.h"
#include "door/door.h"
#include "door/local_screen.h"
#include "door/session_control.h"
#include "door/wait.h"
#include "door/watch.h"
#include "platform/screen/keyboard.h"
#include "serial/channel.h"
#include "text/line_editor.h"

namespace zw::door {
namespace {

constexpr int kForegroundCode[8] = {30, 34, 32, 36, 31, 35, 33, 37};
constexpr int kBackgroundCode[8] = {40, 44, 42, 46, 41, 45, 43, 47};

int ColourClass(int c) { return c / 8; }  // 0 normal, 1 bright, 2 blinking, 3 bright blinking

// Prefix by the class of the new colour (row) and of the current one (column).
const char* const kPrefix[4][4] = {
    {"", "0;", "0;", "0;"},
    {"1;", "", "0;1;", "0;1;"},
    {"5;", "0;5;", "", "0;5;"},
    {"1;5;", "5;", "1;", ""},
};

bool StartsWithReset(const char* prefix) { return prefix[0] == '0' && prefix[1] == ';'; }

// ESC [ prefix fg [;bg] m from the current foreground to c. A background that
// stays is repeated only after a reset; a new one is sent unless the reset
// already gives it (black).
std::string ForegroundSequence(int c, int current, int background, bool newBackground) {
  const char* prefix = kPrefix[ColourClass(c)][ColourClass(current)];
  bool reset = StartsWithReset(prefix);
  std::string seq = "\x1b[";
  seq += prefix;
  seq += std::to_string(kForegroundCode[c % 8]);
  if (newBackground ? !(reset && background == 0) : (reset && background != 0)) {
    seq += ';' + std::to_string(kBackgroundCode[background]);
  }
  return seq + 'm';
}

void SendUnlessLocal(Door& door, std::string_view text) {
  if (!door.Session.LocalOnly) SendRemote(door, text);
}

// Colours and cursor moves go to the caller, unless the call is local or in line mode.
bool SendsControl(const Door& door) { return !door.Session.LocalOnly && !door.Session.LineMode; }

}  // namespace

void ResetConsoleState(Door& door) { door.Console = ConsoleState{}; }

void SetDefaultColours(Door& door) {
  SetLocalForeground(door, 7);
  SetLocalBackground(door, 0);
  door.Console.DefaultForeground = 7;
  door.Console.DefaultBackground = 0;
}

void AssumeDefaultColours(Door& door) {
  door.Console.CurrentForeground = door.Console.DefaultForeground;
  door.Console.CurrentBackground = door.Console.DefaultBackground;
}

void ResetConsoleInput(Door& door) {
  auto& con = door.Console;
  con.PendingKey = 0;
  con.LocalScanCodeDue = false;
  con.PendingCommands.clear();
  con.PollCounter = 0;
  con.DisplayFileMode = false;
}

void SendRemote(Door& door, std::string_view text) {
  if (!serial::CarrierDetected(door.Channel)) CarrierLost(door);
  if (door.Session.LineMode) {
    // Display files and puzzle texts too: whatever they hold.
    auto& con = door.Console;
    const std::string kept = con.LineFilter.Filter(text);
    for (char c : kept) {
      if (c == '\n') con.LineEnds = static_cast<uint8_t>(std::min(con.LineEnds + 1, 2));
      else if (c != '\r') con.LineEnds = 0;
    }
    serial::SendBytes(door.Channel, kept);
    return;
  }
  serial::SendBytes(door.Channel, text);
}

void SetLineMode(Door& door, bool on) {
  auto& s = door.Session;
  auto& con = door.Console;
  if (s.LineMode == on) return;
  const bool plainColours = con.CurrentForeground == 7 && con.CurrentBackground == 0;
  // The reset goes out in full screen: before line mode begins, or once it has ended.
  s.LineMode = false;
  con.LineFilter = text::EscapeFilter{};
  if (!s.LocalOnly && !(on && plainColours)) SendRemote(door, "\x1b[0m");
  s.LineMode = on;
  con.LineEnds = 0;  // wherever the full screen left the cursor
  con.CurrentForeground = 7;
  con.CurrentBackground = 0;
}

void SetLocalForeground(Door& door, int colour) {
  if (door.Session.LocalColour) door.Screen.SetTextColour(colour);
  door.Console.LocalForeground = static_cast<int16_t>(colour);
}

void SetLocalBackground(Door& door, int colour) {
  if (door.Session.LocalColour) door.Screen.SetTextBackground(colour);
  door.Console.LocalBackground = static_cast<int16_t>(colour);
}

void ClearScreen(Door& door) {
  // Not every terminal homes the cursor on a clear; ANSI-BBS ones lose nothing by it.
  if (door.Session.LineMode) {
    // Screens one after another with an empty line between, however the last one ended.
    static constexpr std::string_view kEnds = "\r\n\r\n";
    SendUnlessLocal(door, kEnds.substr(0, 2 * (2 - std::min<size_t>(door.Console.LineEnds, 2))));
  } else {
    SendUnlessLocal(door, "\x1b[2J\x1b[H");
  }
  if (door.Session.LocalScreenOff) {
    SetLocalForeground(door, door.Session.StatusForeground);
    SetLocalBackground(door, door.Session.StatusBackground);
  }
  door.Screen.ClearWindow();
  if (door.Session.LocalScreenOff) DrawLocalScreenOffNotice(door);
}

void ClearToEol(Door& door) {
  if (SendsControl(door)) SendRemote(door, "\x1b[K");
  door.Screen.ClearToEol();
}

namespace {
void MoveLocalRight(Door& door, size_t count) {
  auto& s = door.Screen;
  int column = s.CursorColumn() + static_cast<int>(count);
  int width = s.windowRight() - s.windowLeft() + 1;
  if (column > width) column = width;
  s.MoveCursor(column, s.CursorRow());
}
}  // namespace

void PrintText(Door& door, std::string_view text) {
  SendUnlessLocal(door, text);
  if (door.Session.LocalScreenOff) {
    MoveLocalRight(door, text.size());
  } else if (door.Console.DisplayFileMode) {
    InterpretLocal(door, text);
  } else {
    door.Screen.Write(text);
  }
}

void PrintLine(Door& door, std::string_view text) {
  if (!door.Session.LocalOnly) {
    std::string joined = text::Cut(std::string(text) + "\r\n");
    SendRemote(door, joined);
  }
  if (door.Session.LocalScreenOff) {
    MoveLocalRight(door, text.size());
    door.Screen.WriteLine();
  } else if (door.Console.DisplayFileMode) {
    InterpretLocal(door, std::string(text) + "\r\n");
  } else {
    door.Screen.WriteLine(text);
  }
}

void SetColour(Door& door, int c) {
  auto& con = door.Console;
  if (c < 0 || c > 31 || c == con.CurrentForeground) return;
  if (!door.Session.LocalScreenOff) SetLocalForeground(door, c);
  if (SendsControl(door)) {
    if (c == 7 && con.CurrentBackground == 0) {
      SendRemote(door, "\x1b[0m");
    } else {
      SendRemote(door, ForegroundSequence(c, con.CurrentForeground, con.CurrentBackground, false));
    }
  }
  con.CurrentForeground = static_cast<uint8_t>(c);
}

void SetBackground(Door& door, int b) {
  auto& con = door.Console;
  if (b < 0 || b > 7 || b == con.CurrentBackground) return;
  if (!door.Session.LocalScreenOff) SetLocalBackground(door, b);
  con.CurrentBackground = static_cast<uint8_t>(b);
  if (SendsControl(door)) {
    if (con.CurrentForeground == 7 && b == 0) {
      SendRemote(door, "\x1b[0m");
    } else {
      SendRemote(door, "\x1b[" + std::to_string(kBackgroundCode[b]) + "m");
    }
  }
}

void SetColours(Door& door, int c, int b) {
  auto& con = door.Console;
  if (c < 0 || c > 31 || b < 0 || b > 7) return;
  bool sameForeground = c == con.CurrentForeground, sameBackground = b == con.CurrentBackground;
  if (sameForeground && sameBackground) return;
  if (sameForeground) {
    SetBackground(door, b);
    return;
  }
  if (sameBackground) {
    SetColour(door, c);
    return;
  }
  if (!door.Session.LocalScreenOff) {
    SetLocalForeground(door, c);
    SetLocalBackground(door, b);
  }
  if (SendsControl(door)) {
    if (c == 7 && b == 0) {
      SendRemote(door, "\x1b[0m");
    } else {
      SendRemote(door, ForegroundSequence(c, con.CurrentForeground, b, true));
    }
  }
  con.CurrentForeground = static_cast<uint8_t>(c);
  con.CurrentBackground = static_cast<uint8_t>(b);
}

void MoveCursor(Door& door, int column, int row) {
  door.Screen.MoveCursor(column, row);
  if (SendsControl(door)) SendRemote(door, "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f");
}

bool ReadRemoteKey(Door& door, uint8_t& ch) {
  if (serial::ByteWaiting(door.Channel)) {
    ch = serial::ReceiveByte(door.Channel);
    return true;
  }
  return false;
}

// A watcher typing for the caller is the sysop at the local keyboard.
bool LocalKeyPressed(Door& door) { return SysopKeyPressed(door); }

std::string ColourSequence(int foreground, int background) {
  std::string seq = "\x1b[0;";
  if ((foreground & 8) != 0) seq += "1;";
  if (foreground >= 16) seq += "5;";
  return seq + std::to_string(kForegroundCode[foreground % 8]) + ";" + std::to_string(kBackgroundCode[background % 8]) +
         "m";
}

namespace {
// A key of the sysop's, or of the watcher typing for him. An extended key
// (0, then its scan code) acts as the caller's key of that name: the cursor
// keys as his arrows, any other dropped whole as his function keys are; its
// scan code is never a letter. 0 when there is no key to give.
uint8_t ReadLocalKey(Door& door) {
  auto& con = door.Console;
  uint8_t key = ReadSysopKey(door);
  if (!con.LocalScanCodeDue) {
    if (key != 0) return key;
    if (!LocalKeyPressed(door)) {
      con.LocalScanCodeDue = true;  // comes with the next key
      return 0;
    }
    key = ReadSysopKey(door);
  }
  con.LocalScanCodeDue = false;
  switch (key) {
    case platform::scan::kUp: return kKeyUp;
    case platform::scan::kDown: return kKeyDown;
    case platform::scan::kLeft: return kKeyLeft;
    case platform::scan::kRight: return kKeyRight;
    default: return 0;
  }
}
}  // namespace

uint8_t GetRawKey(Door& door) {
  auto& con = door.Console;
  con.PollCounter = 0;
  uint8_t key = 0;
  FlushOutput(door);
  CheckIdle(door);
  while (key == 0) {
    if (!door.Session.LocalOnly) {
      if (!serial::CarrierDetected(door.Channel)) CarrierLost(door);
      ReadRemoteKey(door, key);
    } else if (HangupRequestedLocally(door)) {
      platform::EndProgram(0);
    }
    if (LocalKeyPressed(door)) key = ReadLocalKey(door);
    if (key == 0 && con.PollCounter % 100 == 99) {
      // Nothing to do until a key comes or the status line's time moves on:
      // a waiting node wakes about once a second.
      CheckIdle(door);
      GiveUpTimeSlice(door, KeyWaitMs(door));
      if (StatusLineDue(door)) con.PollCounter = 0;
    }
    ++con.PollCounter;
    if (door.Session.StatusLineOn) {
      if (con.PollCounter == 1) UpdateStatusLine(door);
      if (con.PollCounter > 1000) con.PollCounter = 0;
    }
  }
  KeyArrived(door);
  return key;
}

bool KeyWaiting(Door& door) {
  return (!door.Session.LocalOnly && serial::ByteWaiting(door.Channel)) || LocalKeyPressed(door);
}

namespace {
// Waits up to ms after `since` for another key; true when one is there.
bool KeyWithin(Door& door, int64_t since, int ms) {
  auto& clock = door.Machine.Clock;
  for (;;) {
    if (KeyWaiting(door)) return true;
    int64_t left = since + ms - clock.MonotonicMs();
    if (left <= 0) return false;
    IdleWait(door, static_cast<int>(left));
  }
}
}  // namespace

namespace {

// How long the next byte of a sequence may take: a terminal sends one whole.
constexpr int kSequenceByteMs = 20;

// What an ESC stands for, with what follows it: ESC alone (27), a cursor
// key, or 0 for a sequence dropped whole. A sequence (ESC [ or ESC O, then
// parameter bytes, then a final one) is taken however long its numbers, so
// neither a cursor position report nor a key with a modifier leaves stray
// keys; one cut short by a pause is dropped with all it had, and so is one
// cut short by a byte that cannot be part of it, which stays a key (an ESC
// starts a sequence anew).
uint8_t AfterEscape(Door& door) {
  auto& con = door.Console;
  auto next = [&door]() -> std::optional<uint8_t> {
    if (!KeyWithin(door, door.Machine.Clock.MonotonicMs(), kSequenceByteMs)) return std::nullopt;
    return GetRawKey(door);
  };
  for (;;) {
    // Only after an ESC can the 20 ms change the answer; it ends as soon as the next byte is there.
    std::optional<uint8_t> introducer = next();
    if (!introducer) return 27;
    if (*introducer != '[' && *introducer != 'O') {
      con.PendingKey = *introducer;
      return 27;
    }
    std::optional<uint8_t> byte;
    do {
      byte = next();
    } while (byte && *byte >= 0x20 && *byte <= 0x3F);
    if (!byte) return 0;
    if (*byte == 27) continue;
    if (*byte < 0x20 || *byte > 0x7E) {
      con.PendingKey = *byte;
      return 0;
    }
    switch (*byte) {
      case 'A': return kKeyUp;
      case 'B': return kKeyDown;
      case 'C': return kKeyRight;
      case 'D': return kKeyLeft;
      default: return 0;
    }
  }
}

}  // namespace

uint8_t WaitKey(Door& door) {
  auto& con = door.Console;
  for (;;) {
    if (con.PendingKey != 0) {
      uint8_t key = con.PendingKey;
      con.PendingKey = 0;
      if (key != 1) return key;
      continue;
    }
    uint8_t key = GetRawKey(door);
    if (key == 14 || key == 1) continue;
    if (key != 27) return key;
    if (uint8_t meant = AfterEscape(door)) return meant;
  }
}

void TakeStackedCommand(Door& door, std::string& s) {
  auto& pending = door.Console.PendingCommands;
  size_t semi = pending.find(';');
  if (semi == std::string::npos) {
    s = pending;
    pending.clear();
  } else {
    s = pending.substr(0, semi);
    pending = pending.substr(semi + 1);
  }
}

std::string InputLine(Door& door, text::TypedKeys keys) {
  std::string result;
  TakeStackedCommand(door, result);
  if (!result.empty()) {
    PrintText(door, result);
  } else {
    // The caller's terminal rubs out with "\b \b", and the local screen shows what he sees.
    text::LineEditor editor(keys, text::kMaxLine, true);
    for (;;) {
      uint8_t key = WaitKey(door);
      if (key == 127) key = 8;  // what Backspace sends on today's terminals
      text::Echo echo = editor.Press(key);
      if (echo.Kind == text::Echo::kEnter) break;
      if (echo.Kind == text::Echo::kRubOut) PrintText(door, "\b \b");
      if (echo.Kind == text::Echo::kChar) PrintText(door, std::string(1, echo.Ch));
    }
    result = editor.line();
    if (result.find(';') != std::string::npos) {
      door.Console.PendingCommands = result;
      TakeStackedCommand(door, result);
    }
  }
  PrintLine(door, "");
  return result;
}

}  // namespace zw::door
