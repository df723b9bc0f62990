#include "maker/console.h"

#include "platform/video.h"

namespace zw::maker {

Key ReadKey(Maker& maker) {
  Key key;
  key.code = maker.keyboard.ReadKey();
  if (key.code == 0) key.scan = maker.keyboard.ReadKey();
  return key;
}

void SetColours(Maker& maker, int foreground, int background) {
  maker.screen.SetTextColour(foreground);
  maker.screen.SetTextBackground(background);
}

void ClearScreen(Maker& maker) {
  SetColours(maker, colour::kLightGrey);
  maker.screen.ClearWindow();
}

void WriteAt(Maker& maker, int column, int row, std::string_view text) {
  maker.screen.MoveCursor(column, row);
  maker.screen.Write(text);
}

void WriteGlyphs(Maker& maker, std::string_view text) {
  int room = platform::VideoMemory::kColumns - maker.screen.CursorColumn() + 1;
  for (size_t i = 0; i < text.size() && static_cast<int>(i) < room; ++i) {
    maker.screen.WriteGlyph(static_cast<uint8_t>(text[i]));
  }
}

std::string InputLine(Maker& maker, size_t maxLength) {
  platform::TextScreen& screen = maker.screen;
  std::string line;
  for (;;) {
    Key key = ReadKey(maker);
    if (key.extended()) continue;
    if (key.code == kEnter) {
      screen.WriteLine();
      return line;
    }
    if (key.code == kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      if (screen.CursorColumn() == 1 && screen.CursorRow() > 1) {
        // the echo had wrapped: rub out the last column of the row above
        int row = screen.CursorRow() - 1;
        screen.MoveCursor(platform::VideoMemory::kColumns, row);
        screen.WriteGlyph(' ');
        screen.MoveCursor(platform::VideoMemory::kColumns, row);
      } else {
        screen.Write("\b \b");
      }
      continue;
    }
    if (key.code < 32 || key.code == 127 || line.size() >= maxLength) continue;
    line += static_cast<char>(key.code);
    screen.WriteGlyph(key.code);
  }
}

}  // namespace zw::maker
