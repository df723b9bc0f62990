#include "platform/screen/text_screen.h"

#include <algorithm>

namespace zw::platform {

void TextScreen::SyncCursor() {
  video_.cursorColumn = left_ + column_;
  video_.cursorRow = top_ + row_;
  video_.Touch();
}

void TextScreen::LineFeed() {
  if (top_ + row_ < bottom_) {
    ++row_;
    return;
  }
  for (int r = top_; r < bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) video_.at(c, r) = video_.at(c, r + 1);
  }
  for (int c = left_; c <= right_; ++c) video_.at(c, bottom_) = Cell{' ', attr_};
}

void TextScreen::WriteChar(uint8_t ch) {
  switch (ch) {
    case 7:
      ++video_.pendingBells;
      ++video_.bellsRung;
      break;
    case 8:
      if (pendingWrap_) {
        pendingWrap_ = false;
      } else if (column_ > 0) {
        --column_;
      }
      break;
    case 10:
      pendingWrap_ = false;
      LineFeed();
      break;
    case 13:
      pendingWrap_ = false;
      column_ = 0;
      break;
    default: WriteGlyph(ch); return;
  }
  SyncCursor();
}

void TextScreen::WriteGlyph(uint8_t ch) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    column_ = 0;
    LineFeed();
  }
  video_.at(left_ + column_, top_ + row_) = Cell{ch, attr_};
  if (left_ + column_ < right_) {
    ++column_;
  } else {
    pendingWrap_ = true;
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
  if (column_ == 0 && !pendingWrap_ && row_ > 0) {
    const int last = right_ - left_ + 1, above = row_;  // from 1
    MoveCursor(last, above);
    WriteGlyph(' ');
    MoveCursor(last, above);
  } else {
    Write("\b \b");
  }
}

void TextScreen::ClearWindow() {
  for (int r = top_; r <= bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) video_.at(c, r) = Cell{' ', attr_};
  }
  column_ = row_ = 0;
  pendingWrap_ = false;
  SyncCursor();
}

void TextScreen::ClearToEol() {
  if (pendingWrap_) return;  // the cursor stands past the last column
  for (int c = left_ + column_; c <= right_; ++c) video_.at(c, top_ + row_) = Cell{' ', attr_};
  video_.Touch();
}

void TextScreen::MoveCursor(int column, int row) {
  if (column < 1 || row < 1 || left_ + column - 1 > right_ || top_ + row - 1 > bottom_) return;
  column_ = column - 1;
  row_ = row - 1;
  pendingWrap_ = false;
  SyncCursor();
}

void TextScreen::RestoreCursor(const Cursor& cursor) {
  MoveCursor(cursor.column, cursor.row);
  if (column_ == cursor.column - 1 && row_ == cursor.row - 1) pendingWrap_ = cursor.pendingWrap;
}

void TextScreen::SetWindow(int left, int top, int right, int bottom) {
  left = std::clamp(left, 1, VideoMemory::kColumns);
  right = std::clamp(right, left, VideoMemory::kColumns);
  top = std::clamp(top, 1, VideoMemory::kRows);
  bottom = std::clamp(bottom, top, VideoMemory::kRows);
  left_ = left - 1;
  top_ = top - 1;
  right_ = right - 1;
  bottom_ = bottom - 1;
  column_ = row_ = 0;
  pendingWrap_ = false;
  SyncCursor();
}

void TextScreen::SetTextColour(int colour) {
  colour &= 31;
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 15) | (colour >= 16 ? 0x80 : 0));
}

void TextScreen::SetTextBackground(int colour) { attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 7) << 4)); }

void TextScreen::SetTextMode(int) {
  SetWindow(1, 1, VideoMemory::kColumns, VideoMemory::kRows);
  attr_ = 7;
  ClearWindow();
}

void TextScreen::HideCursor() {
  video_.cursorVisible = false;
  video_.Touch();
}

void TextScreen::ShowCursor() {
  video_.cursorVisible = true;
  video_.Touch();
}

}  // namespace zw::platform
