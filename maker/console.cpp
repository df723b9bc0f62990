/*
 * Wraps the maker's keyboard and screen in small helpers that read whole keys, set colours and
 * draw text. InputLine builds on ReadKey and lets a LineEditor decide what each key does, then
 * echoes that on the screen.
 */
#include "maker/console.h"

#include "platform/screen/video.h"
#include "text/line_editor.h"

namespace zw::maker {

Key ReadKey(Maker& maker) {
  Key key;
  key.Code = maker.Keyboard.ReadKey();
  // The second read happens just after a 0; otherwise it would swallow the next key.
  if (key.Code == 0) key.Scan = maker.Keyboard.ReadKey();
  return key;
}

void SetColours(Maker& maker, int foreground, int background) {
  maker.Screen.SetTextColour(foreground);
  maker.Screen.SetTextBackground(background);
}

void ClearScreen(Maker& maker) {
  SetColours(maker, colour::kLightGrey);
  maker.Screen.ClearWindow();
}

void WriteAt(Maker& maker, int column, int row, std::string_view text) {
  maker.Screen.MoveCursor(column, row);
  maker.Screen.Write(text);
}

void WriteGlyphs(Maker& maker, std::string_view text) {
  // Counts the cursor's own column: at column 8 of 80 there is room for 73 characters.
  int room = platform::VideoMemory::kColumns - maker.Screen.CursorColumn() + 1;
  for (size_t i = 0; i < text.size() && static_cast<int>(i) < room; ++i) {
    maker.Screen.WriteGlyph(static_cast<uint8_t>(text[i]));
  }
}

std::string InputLine(Maker& maker, size_t maxLength) {
  platform::TextScreen& screen = maker.Screen;
  text::LineEditor editor(text::TypedKeys::kFromSpaceButDel, maxLength);
  for (;;) {
    Key key = ReadKey(maker);
    if (key.extended()) continue;
    text::Echo echo = editor.Press(key.Code);
    if (echo.Kind == text::Echo::kEnter) {
      screen.WriteLine();
      return editor.line();
    }
    if (echo.Kind == text::Echo::kRubOut) screen.RubOut();
    if (echo.Kind == text::Echo::kChar) screen.WriteGlyph(static_cast<uint8_t>(echo.Ch));
  }
}

}  // namespace zw::maker
