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

  explicit TextScreen(VideoMemory& video) : Video_(video) {}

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
  int CursorColumn() const { return Column_ + 1; }
  int CursorRow() const { return Row_ + 1; }
  // The cursor together with a wrap still to come after the last column, so
  // that drawing elsewhere (the status line) and coming back loses nothing.
  struct Cursor {
    int Column = 1, Row = 1;
    bool PendingWrap = false;
  };
  Cursor SaveCursor() const { return {Column_ + 1, Row_ + 1, PendingWrap_}; }
  void RestoreCursor(const Cursor& cursor);
  // Screen coordinates from 1; the cursor goes to the window's top left.
  void SetWindow(int left, int top, int right, int bottom);
  int windowLeft() const { return Left_ + 1; }
  int windowTop() const { return Top_ + 1; }
  int windowRight() const { return Right_ + 1; }
  int windowBottom() const { return Bottom_ + 1; }
  // 0-31; 16 and up set the blink bit with the colour mod 16.
  void SetTextColour(int colour);
  void SetTextBackground(int colour);  // 0-7
  uint8_t attribute() const { return Attr_; }
  void set_attribute(uint8_t attr) { Attr_ = attr; }
  int TextMode() const { return kColourTextMode; }
  void SetTextMode(int mode);
  void HideCursor();
  void ShowCursor();

  VideoMemory& video() { return Video_; }
  const VideoMemory& video() const { return Video_; }

 private:
  void LineFeed();
  void SyncCursor();
  VideoMemory& Video_;
  int Left_ = 0, Top_ = 0, Right_ = VideoMemory::kColumns - 1, Bottom_ = VideoMemory::kRows - 1;
  int Column_ = 0, Row_ = 0;  // relative to the window, from 0
  bool PendingWrap_ = false;  // the last column was written; the next glyph starts a new row
  uint8_t Attr_ = 7;
};

}  // namespace zw::platform
