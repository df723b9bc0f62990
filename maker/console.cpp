#include "maker/console.h"

#include "platform/screen/video.h"
#include "text/line_editor.h"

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
  text::LineEditor editor(text::TypedKeys::kFromSpaceButDel, maxLength);
  for (;;) {
    Key key = ReadKey(maker);
    if (key.extended()) continue;
    text::Echo echo = editor.Press(key.code);
    if (echo.kind == text::Echo::kEnter) {
      screen.WriteLine();
      return editor.line();
    }
    if (echo.kind == text::Echo::kRubOut) screen.RubOut();
    if (echo.kind == text::Echo::kChar) screen.WriteGlyph(static_cast<uint8_t>(echo.ch));
  }
}

}  // namespace zw::maker
