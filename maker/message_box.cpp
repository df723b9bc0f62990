/*
 * Shows one framed line of text over the current screen, waits for a key and puts everything back.
 * SavedScreen copies the cells, cursor and colours when it is made, so it must be made before the
 * first drawing. Restore has to be called; nothing happens when the object just goes away.
 */
#include "maker/message_box.h"

#include <algorithm>

#include "maker/console.h"

namespace zw::maker {

SavedScreen::SavedScreen(Maker& maker)
    : Maker_(maker),
      Cells_(maker.Screen.video().Bytes()),
      Column_(maker.Screen.CursorColumn()),
      Row_(maker.Screen.CursorRow()),
      Attribute_(maker.Screen.attribute()),
      CursorVisible_(maker.Screen.video().CursorVisible) {}

void SavedScreen::Restore() {
  Maker_.Screen.video().SetBytes(Cells_);
  Maker_.Screen.MoveCursor(Column_, Row_);
  Maker_.Screen.set_attribute(Attribute_);
  if (CursorVisible_) Maker_.Screen.ShowCursor();
  else Maker_.Screen.HideCursor();
}

void ShowMessageBox(Maker& maker, int column, int row, std::string_view text) {
  constexpr int kWidth = platform::VideoMemory::kColumns, kHeight = platform::VideoMemory::kRows;
  // Leaves two columns for the frame's sides.
  text = text.substr(0, kWidth - 2);
  const int length = static_cast<int>(text.size());
  // With 30 characters the box may start at column 49 at most, its right side then at 80; with 78
  // the one place left is column 1.
  column = std::clamp(column, 1, kWidth - length - 1);
  row = std::clamp(row, 1, kHeight - 2);
  SavedScreen saved(maker);
  platform::TextScreen& screen = maker.Screen;
  SetColours(maker, colour::kRed, colour::kLightGrey);
  const std::string rule(static_cast<size_t>(length), '\xC4');
  WriteAt(maker, column, row, "\xDA" + rule + "\xBF");
  screen.MoveCursor(column, row + 1);
  screen.WriteGlyph(0xB3);
  for (char c : text) screen.WriteGlyph(static_cast<uint8_t>(c));
  screen.WriteGlyph(0xB3);
  WriteAt(maker, column, row + 2, "\xC0" + rule + "\xD9");
  screen.HideCursor();
  ReadKey(maker);
  saved.Restore();
}

}  // namespace zw::maker
