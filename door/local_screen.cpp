/*
 * Plays the door's output on the local screen, acting on the ANSI sequences in it. InterpretLocal
 * goes through the text byte by byte and gathers a sequence, from its '[' on, in door.Ansi; once a
 * final byte arrives, Execute carries it out on door.Screen. Because that state lives in the door,
 * a sequence may be split over several calls, and bold, blink and the saved cursor last from one
 * sequence to the next. The screen's cells and cursor can also be put aside and brought back.
 */
#include "door/local_screen.h"

#include <string>

#include "door/door.h"
#include "door/positions.h"

namespace zw::door {
namespace {

// Both tables turn the last digit of an ANSI colour into a screen colour, and each bold entry is
// the normal one plus 8. For example, 33 gives 6, or 14 when bold.
constexpr uint8_t kNormal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t kBold[8] = {8, 12, 10, 14, 9, 13, 11, 15};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A one- or two-digit number at pos (from 1); digits says how many were read.
int NumberAt(const std::string& buffer, size_t pos, int fallback, int* digits = nullptr) {
  int count = 0, value = 0;
  // Stops after two digits even if more follow, and a pos beyond the end reads nothing, which
  // yields the fallback. A written 0 counts as a number and is returned as 0.
  while (count < 2 && pos - 1 + count < buffer.size() && IsDigit(buffer[pos - 1 + count])) {
    value = value * 10 + (buffer[pos - 1 + count] - '0');
    ++count;
  }
  if (digits) *digits = count;
  return count == 0 ? fallback : value;
}

// Applies the numbers from left to right, so a colour takes the bold and blink set before it:
// "[1;33m" gives 14. What a reset does to the colours waits until all numbers are read, since a
// later one may choose a colour itself.
void SelectGraphicRendition(Door& door, const std::string& buffer) {
  auto& a = door.Ansi;
  auto& s = door.Screen;
  bool resetSeen = false, handled = false, foregroundSet = false, backgroundSet = false;
  // positions 2 to the one before the final byte; the final byte is never a digit
  for (size_t pos = 2; pos < buffer.size();) {
    if (!IsDigit(buffer[pos - 1])) {
      ++pos;
      continue;
    }
    int digits = 0;
    int p = NumberAt(buffer, pos, 0, &digits);
    pos += static_cast<size_t>(digits);
    if (p == 0) {
      a.AnsiBold = a.AnsiBlink = false;
      resetSeen = handled = true;
    } else if (p == 1) {
      // Leaves handled unset, so that a lone "[1m" reaches the end of the function and brightens
      // the current foreground there.
      a.AnsiBold = true;
    } else if (p == 2) {
      // Execute sends 'J' here as well, so this is where the 2 of "[2J" clears the window.
      s.ClearWindow();
      handled = true;
    } else if (p == 5) {
      a.AnsiBlink = true;
      handled = true;
    } else if (p >= 30 && p <= 37) {
      a.AnsiForeground = static_cast<uint8_t>(p - 30);
      // Adding 16 asks for blinking: bold, blinking 33 is 14 + 16 = 30.
      int colour = (a.AnsiBold ? kBold : kNormal)[a.AnsiForeground] + (a.AnsiBlink ? 16 : 0);
      s.SetTextColour(colour);
      foregroundSet = handled = true;
    } else if (p >= 40 && p <= 47) {
      s.SetTextBackground(kNormal[p - 40]);
      backgroundSet = handled = true;
    }
  }
  // After a reset, whatever the sequence did not choose goes back to 7 on 0. "[0;1;33m" keeps its
  // 14 and only has its background set to 0.
  if (resetSeen) {
    if (!foregroundSet && !backgroundSet) {
      s.SetTextColour(7);
      s.SetTextBackground(0);
      a.AnsiForeground = 7;
    } else if (!foregroundSet && backgroundSet) {
      s.SetTextColour(7);
      a.AnsiForeground = 7;
    }
    if (!foregroundSet) {
      if (a.AnsiBold) s.SetTextColour(kBold[a.AnsiForeground]);
      if (a.AnsiBlink) s.SetTextColour(kNormal[a.AnsiForeground] + 16);
      if (a.AnsiBold && a.AnsiBlink) s.SetTextColour(kBold[a.AnsiForeground] + 16);
    } else if (!backgroundSet) {
      s.SetTextBackground(0);
    }
  }
  if (!handled) s.SetTextColour(kBold[a.AnsiForeground]);
  if (a.AnsiBold && !foregroundSet) s.SetTextColour(kBold[a.AnsiForeground]);
}

// The buffer starts with '[' and ends with the final byte, so the first number is at position 2.
// The caller must pass at least one byte, as back() needs it.
void Execute(Door& door, const std::string& buffer) {
  auto& s = door.Screen;
  char final = buffer.back();
  int n = NumberAt(buffer, 2, 1);
  int column = s.CursorColumn(), row = s.CursorRow();
  switch (final) {
    case 'A':
      // A move that would leave the screen is dropped whole, not cut short at the edge: from row
      // 3, "[5A" does nothing. The other three directions do the same.
      if (row - n >= 1) s.MoveCursor(column, row - n);
      break;
    case 'B':
      if (row + n <= position::kScreenRows) s.MoveCursor(column, row + n);
      break;
    case 'C':
      if (column + n <= position::kScreenColumns) s.MoveCursor(column + n, row);
      break;
    case 'D':
      if (column - n >= 1) s.MoveCursor(column - n, row);
      break;
    case 'H':
    case 'f': {
      int digits = 0;
      int newRow = NumberAt(buffer, 2, 1, &digits);
      // Skips '[', the row's digits and the separator. In "[12;40H" the column starts at 2 + 2 + 1
      // = 5; in "[H" the position is past the end and the column is 1.
      size_t columnPos = 2 + static_cast<size_t>(digits) + 1;
      int newColumn = columnPos <= buffer.size() ? NumberAt(buffer, columnPos, 1) : 1;
      s.MoveCursor(newColumn, newRow);
      break;
    }
    case 'K':
    case 'k': s.ClearToEol(); break;
    case 's':
      door.Ansi.SavedColumn = column;
      door.Ansi.SavedRow = row;
      break;
    case 'u': s.MoveCursor(door.Ansi.SavedColumn, door.Ansi.SavedRow); break;
    case 'm':
    case 'J': SelectGraphicRendition(door, buffer); break;
    // Byte 14 ends a sequence but is no command; the gathered bytes are written out as text.
    case 14: s.WriteLine(buffer); break;
  }
}

// Must list the same bytes as the cases in Execute: a command missing here would be gathered as
// part of the sequence and never carried out.
bool EndsSequence(uint8_t byte) {
  switch (byte) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'J':
    case 'K':
    case 'f':
    case 'k':
    case 'm':
    case 's':
    case 'u':
    case 14: return true;
    default: return false;
  }
}

}  // namespace

uint8_t DetectAdapter() { return kAdapterType; }

// There is one snapshot, so a second save replaces the first. The ANSI state is not part of it.
void SaveLocalScreen(Door& door) {
  door.Snapshot.Cells = door.Machine.Video.Bytes();
  door.Snapshot.Cursor = door.Screen.SaveCursor();
}

void RestoreLocalScreen(Door& door) {
  door.Machine.Video.SetBytes(door.Snapshot.Cells);
  door.Screen.RestoreCursor(door.Snapshot.Cursor);
}

void HideCursor(Door& door) { door.Screen.HideCursor(); }
void ShowCursor(Door& door) { door.Screen.ShowCursor(); }

// Also forgets a half-read sequence and the saved cursor position; the screen's own colours stay
// as they are.
void ResetAnsiState(Door& door) { door.Ansi = AnsiState{}; }

void InterpretLocal(Door& door, std::string_view text) {
  auto& a = door.Ansi;
  auto& s = door.Screen;
  for (char c : text) {
    uint8_t byte = static_cast<uint8_t>(c);
    if (byte == 12) {
      s.ClearWindow();
    } else if (byte == 9) {
      // Writes at least one blank, then goes on to the next column divisible by 8: from column 1
      // to 8, from 8 to 16.
      do {
        s.WriteChar(' ');
      } while (s.CursorColumn() % 8 != 0);
    } else if (byte == 27) {
      a.InEscape = true;
      a.JustSawEsc = true;
    } else if (a.InEscape) {
      // Only ESC followed by '[' opens a sequence. Otherwise gathering stops, bold and blink are
      // cleared, and the ESC is shown as a character.
      if (a.JustSawEsc && byte != '[') {
        a.InEscape = false;
        a.AnsiBold = a.AnsiBlink = false;
        a.EscapeBuffer.clear();
        a.JustSawEsc = false;
        s.WriteChar(27);
        continue;
      }
      a.JustSawEsc = false;
      // The limit keeps a sequence that never ends from growing the buffer without bound.
      if (a.EscapeBuffer.size() < 255) a.EscapeBuffer += static_cast<char>(byte);
      if (byte == 13) {
        a.InEscape = false;
      } else if (EndsSequence(byte)) {
        a.InEscape = false;
        // The copy lets the shared buffer be emptied before the sequence runs, so the next one
        // starts clean.
        const std::string buffer(a.EscapeBuffer);
        a.EscapeBuffer.clear();
        Execute(door, buffer);
      }
    } else {
      s.WriteChar(byte);
    }
  }
}

}  // namespace zw::door
