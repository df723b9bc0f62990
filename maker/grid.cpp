// Drawing the puzzle on the main screen and the grid editor.
#include <string>

#include "maker/console.h"
#include "maker/maker.h"
#include "maker/words.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::maker {
namespace {

constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9', kHorizontal = '\xC4',
               kVertical = '\xB3', kTopTee = '\xC2', kBottomTee = '\xC1';

// A block is two block characters; any other cell its own character and a blank.
void ShowCell(Maker& maker, int column, int row, int foreground) {
  uint8_t cell = maker.Puzzle->Grid.at(column, row);
  SetColours(maker, foreground);
  maker.Screen.MoveCursor(3 * column - 1, row + 3);
  if (cell == puzzle::kBlock) {
    maker.Screen.WriteGlyph(puzzle::kBlock);
    maker.Screen.WriteGlyph(puzzle::kBlock);
  } else {
    maker.Screen.WriteGlyph(cell);
    maker.Screen.WriteGlyph(' ');
  }
}

std::string RuleLine(int columns, char left, char tee, char right) {
  std::string line{left, kHorizontal, kHorizontal};
  for (int c = 2; c <= columns; ++c) line += std::string{tee, kHorizontal, kHorizontal};
  line += right;
  return line;
}

}  // namespace

void DrawPuzzle(Maker& maker) {
  const puzzle::Puzzle& p = *maker.Puzzle;
  platform::TextScreen& screen = maker.Screen;
  SetColours(maker, colour::kLightMagenta);
  screen.MoveCursor(3, 2);
  WriteGlyphs(maker, p.Title);
  SetColours(maker, colour::kLightGrey);
  screen.MoveCursor(1, 3);
  std::string rowLine(1, kVertical);
  for (int c = 1; c <= p.Columns; ++c) rowLine += std::string{'_', '_', kVertical};
  for (int r = 1; r <= p.Rows; ++r) {
    if (r == 1) screen.WriteLine(RuleLine(p.Columns, kTopLeft, kTopTee, kTopRight));
    screen.WriteLine(rowLine);
  }
  screen.WriteLine(RuleLine(p.Columns, kBottomLeft, kBottomTee, kBottomRight));
  for (int c = 1; c <= p.Columns; ++c) {
    for (int r = 1; r <= p.Rows; ++r) ShowCell(maker, c, r, colour::kLightGrey);
  }
}

void EditGrid(Maker& maker) {
  puzzle::Puzzle& p = *maker.Puzzle;
  SetColours(maker, colour::kYellow);
  WriteAt(maker, 1, 25, "Hit the ESC key to leave grid edit mode");
  int column = 1, row = 1;
  auto advance = [&] {
    if (++column <= p.Columns) return;
    column = 1;
    if (++row > p.Rows) row = 1;
  };
  for (;;) {
    ShowCell(maker, column, row, colour::kYellow);
    maker.Screen.MoveCursor(3 * column - 1, row + 3);
    Key key = ReadKey(maker);
    ShowCell(maker, column, row, colour::kLightGrey);
    if (key.extended()) {
      switch (key.Scan) {
        case platform::scan::kRight: column = column < p.Columns ? column + 1 : 1; break;
        case platform::scan::kLeft: column = column > 1 ? column - 1 : p.Columns; break;
        case platform::scan::kUp: row = row > 1 ? row - 1 : p.Rows; break;
        case platform::scan::kDown: row = row < p.Rows ? row + 1 : 1; break;
        default: break;
      }
      continue;
    }
    if (key.Code == kEsc) return;
    if (IsLetter(key.Code)) {
      p.Grid.at(column, row) = text::UpperCase(key.Code);
    } else if (key.Code == ' ') {
      p.Grid.at(column, row) = puzzle::kBlock;
    } else {
      continue;
    }
    ShowCell(maker, column, row, colour::kLightGrey);
    advance();
  }
}

}  // namespace zw::maker
