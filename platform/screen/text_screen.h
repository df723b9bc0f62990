// The local text screen layer: a text window, a cursor and a text attribute
// over the cells of video memory, as a PC text screen behaves.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/screen/video.h"

namespace zw::platform {

class TextScreen {
 public:
  static constexpr int kColourTextMode = 3;  // 80 by 25 colour, the only mode there is

  explicit TextScreen(VideoMemory& video) : video_(video) {}

  // Draws at the cursor with the text attribute. BEL sounds the bell, BS
  // moves one column left, LF one row down (scrolling the window at its
  // bottom), CR to column 1; every other byte is drawn as its glyph. Writing
  // past the window's right edge goes on at the start of the next row.
  void Write(std::string_view text);
  void WriteChar(uint8_t ch);
  // Draws the byte as its glyph even when it is a control character, so text
  // from a file can never move the cursor or sound the bell.
  void WriteGlyph(uint8_t ch);
  void WriteLine(std::string_view text = {});
  // Takes the character before the cursor off the screen, as "\b \b" does,
  // but at column 1 from the last column of the row above, where an echo
  // that wrapped left it.
  void RubOut();
  void ClearWindow();
  void ClearToEol();
  // Relative to the window, from 1; a position outside it is ignored.
  void MoveCursor(int column, int row);
  int CursorColumn() const { return column_ + 1; }
  int CursorRow() const { return row_ + 1; }
  // The cursor together with a wrap still to come after the last column, so
  // that drawing elsewhere (the status line) and coming back loses nothing.
  struct Cursor {
    int column = 1, row = 1;
    bool pendingWrap = false;
  };
  Cursor SaveCursor() const { return {column_ + 1, row_ + 1, pendingWrap_}; }
  void RestoreCursor(const Cursor& cursor);
  // Screen coordinates from 1; the cursor goes to the window's top left.
  void SetWindow(int left, int top, int right, int bottom);
  int windowLeft() const { return left_ + 1; }
  int windowTop() const { return top_ + 1; }
  int windowRight() const { return right_ + 1; }
  int windowBottom() const { return bottom_ + 1; }
  // 0-31; 16 and up set the blink bit with the colour mod 16.
  void SetTextColour(int colour);
  void SetTextBackground(int colour);  // 0-7
  uint8_t attribute() const { return attr_; }
  void set_attribute(uint8_t attr) { attr_ = attr; }
  int TextMode() const { return kColourTextMode; }
  void SetTextMode(int mode);
  void HideCursor();
  void ShowCursor();

  VideoMemory& video() { return video_; }
  const VideoMemory& video() const { return video_; }

 private:
  void LineFeed();
  void SyncCursor();
  VideoMemory& video_;
  int left_ = 0, top_ = 0, right_ = VideoMemory::kColumns - 1, bottom_ = VideoMemory::kRows - 1;
  int column_ = 0, row_ = 0;  // relative to the window, from 0
  bool pendingWrap_ = false;  // the last column was written; the next glyph starts a new row
  uint8_t attr_ = 7;
};

}  // namespace zw::platform
