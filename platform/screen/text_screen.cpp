/*
 * Draws bytes into the cells of video memory through a window, holding the cursor from 0 relative
 * to that window. WriteChar acts on four control bytes and passes the others to WriteGlyph. Cells
 * are written first and SyncCursor or Touch follows, so the change count a renderer looks at
 * covers them. After a glyph in the last column the cursor stays there, and PendingWrap_ puts off
 * the line feed until another glyph comes.
 */
#include "platform/screen/text_screen.h"

#include <algorithm>

namespace zw::platform {

void TextScreen::SyncCursor() {
  Video_.CursorColumn = Left_ + Column_;
  Video_.CursorRow = Top_ + Row_;
  Video_.Touch();
}

void TextScreen::LineFeed() {
  if (Top_ + Row_ < Bottom_) {
    ++Row_;
    return;
  }
  // Top to bottom, so that each row is copied up before it is overwritten.
  for (int r = Top_; r < Bottom_; ++r) {
    for (int c = Left_; c <= Right_; ++c) Video_.at(c, r) = Video_.at(c, r + 1);
  }
  for (int c = Left_; c <= Right_; ++c) Video_.at(c, Bottom_) = Cell{' ', Attr_};
}

void TextScreen::WriteChar(uint8_t ch) {
  switch (ch) {
    case 7:
      ++Video_.PendingBells;
      ++Video_.BellsRung;
      break;
    case 8:
      // With a wrap pending the cursor still stands on the cell just written, so dropping the wrap
      // is the whole step back.
      if (PendingWrap_) {
        PendingWrap_ = false;
      } else if (Column_ > 0) {
        --Column_;
      }
      break;
    case 10:
      PendingWrap_ = false;
      LineFeed();
      break;
    case 13:
      PendingWrap_ = false;
      Column_ = 0;
      break;
    default: WriteGlyph(ch); return;
  }
  SyncCursor();
}

void TextScreen::WriteGlyph(uint8_t ch) {
  if (PendingWrap_) {
    PendingWrap_ = false;
    Column_ = 0;
    LineFeed();
  }
  Video_.at(Left_ + Column_, Top_ + Row_) = Cell{ch, Attr_};
  if (Left_ + Column_ < Right_) {
    ++Column_;
  } else {
    PendingWrap_ = true;
  }
  SyncCursor();
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void TextScreen::WriteLine(std::string_view text) {
  Write(text);
  WriteChar(13);
  WriteChar(10);
}

void TextScreen::RubOut() {
  if (Column_ == 0 && !PendingWrap_ && Row_ > 0) {
    // Row_ counts from 0, so it is already the number from 1 of the row above. The blank drawn in
    // the last column sets the wrap again, which the second move clears.
    const int last = Right_ - Left_ + 1, above = Row_;  // from 1
    MoveCursor(last, above);
    WriteGlyph(' ');
    MoveCursor(last, above);
  } else {
    Write("\b \b");
  }
}

void TextScreen::ClearWindow() {
  for (int r = Top_; r <= Bottom_; ++r) {
    for (int c = Left_; c <= Right_; ++c) Video_.at(c, r) = Cell{' ', Attr_};
  }
  Column_ = Row_ = 0;
  PendingWrap_ = false;
  SyncCursor();
}

void TextScreen::ClearToEol() {
  if (PendingWrap_) return;  // the cursor stands past the last column
  for (int c = Left_ + Column_; c <= Right_; ++c) Video_.at(c, Top_ + Row_) = Cell{' ', Attr_};
  Video_.Touch();
}

void TextScreen::MoveCursor(int column, int row) {
  if (column < 1 || row < 1 || Left_ + column - 1 > Right_ || Top_ + row - 1 > Bottom_) return;
  Column_ = column - 1;
  Row_ = row - 1;
  PendingWrap_ = false;
  SyncCursor();
}

void TextScreen::RestoreCursor(const Cursor& cursor) {
  MoveCursor(cursor.Column, cursor.Row);
  // A position outside the present window leaves the cursor alone, and then the saved wrap must
  // not be taken over either.
  if (Column_ == cursor.Column - 1 && Row_ == cursor.Row - 1) PendingWrap_ = cursor.PendingWrap;
}

void TextScreen::SetWindow(int left, int top, int right, int bottom) {
  left = std::clamp(left, 1, VideoMemory::kColumns);
  // Not less than left, so a window has at least one column: 70 to 60 becomes 70 to 70.
  right = std::clamp(right, left, VideoMemory::kColumns);
  top = std::clamp(top, 1, VideoMemory::kRows);
  bottom = std::clamp(bottom, top, VideoMemory::kRows);
  Left_ = left - 1;
  Top_ = top - 1;
  Right_ = right - 1;
  Bottom_ = bottom - 1;
  Column_ = Row_ = 0;
  PendingWrap_ = false;
  SyncCursor();
}

void TextScreen::SetTextColour(int colour) {
  colour &= 31;
  Attr_ = static_cast<uint8_t>((Attr_ & 0x70) | (colour & 15) | (colour >= 16 ? 0x80 : 0));
}

void TextScreen::SetTextBackground(int colour) { Attr_ = static_cast<uint8_t>((Attr_ & 0x8F) | ((colour & 7) << 4)); }

void TextScreen::SetTextMode(int) {
  SetWindow(1, 1, VideoMemory::kColumns, VideoMemory::kRows);
  Attr_ = 7;
  ClearWindow();
}

void TextScreen::HideCursor() {
  Video_.CursorVisible = false;
  Video_.Touch();
}

void TextScreen::ShowCursor() {
  Video_.CursorVisible = true;
  Video_.Touch();
}

}  // namespace zw::platform
