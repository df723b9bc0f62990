// Drawing the puzzle on the main screen and the grid editor.
#include "maker/grid.h"

#include <deque>
#include <string>

#include "formats/charset.h"
#include "maker/build.h"
#include "maker/console.h"
#include "maker/file_picker.h"
#include "maker/message_box.h"
#include "maker/positions.h"
#include "maker/words.h"
#include "platform/os/dosfs.h"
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
  maker.Screen.MoveCursor(position::CellColumn(column), position::CellRow(row));
  // Both branches write exactly two glyphs, the width of a cell between its vertical lines, so a
  // letter put over a block leaves no half of it behind.
  if (cell == puzzle::kBlock) {
    maker.Screen.WriteGlyph(puzzle::kBlock);
    maker.Screen.WriteGlyph(puzzle::kBlock);
  } else {
    maker.Screen.WriteGlyph(cell);
    maker.Screen.WriteGlyph(' ');
  }
}

constexpr uint8_t kCtrlZ = 26;
// As many changes as anyone takes back by hand; a copy of a puzzle each.
constexpr size_t kMostUndo = 500;

// What a change in the grid editor took away, so Ctrl-Z can put it back.
struct Before {
  // The whole puzzle rather than one cell, since a word file changes the word lists and clues
  // along with the letters. The position is where the cursor stood before the change.
  puzzle::Puzzle Puzzle;
  int Column = 1, Row = 1;
};

// F2: the words of a word file the grid does not hold yet, laid out around
// its letters. False when nothing changed.
bool LayOutWordFile(Maker& maker) {
  PickResult picked = PickFile(maker, "*.*");
  if (picked.Status != PickResult::kChosen) return false;
  puzzle::Puzzle& p = *maker.Puzzle;
  std::optional<std::string> bytes = platform::ReadFileBytes(picked.Path, 1u << 20);
  if (!bytes) {
    ShowMessageBox(maker, 10, position::kMessageBoxRow, "Cannot read " + picked.Path);
    return false;
  }
  // A word may run across or down, so the longer side is the bound: 15 for a grid of 15 by 9.
  WordFile file = ParseWordFile(*bytes, std::max(p.Columns, p.Rows));
  // One refused line turns the whole file down before the puzzle is touched. The box quotes the
  // first and counts the rest, so three refusals end in "(and 2 more)".
  if (!file.Refusals.empty()) {
    std::string more = file.Refusals.size() > 1 ? " (and " + std::to_string(file.Refusals.size() - 1) + " more)" : "";
    ShowMessageBox(maker, 1, position::kMessageBoxRow, formats::ToDoorText(file.Refusals.front() + more));
    return false;
  }
  LaidAround laid = LayOutAround(p, file.Words, 1);
  DrawPuzzle(maker);
  // Words the grid held already are left out of the total: of three words with one there before,
  // two placed read "Laid out 2 of 2 words".
  std::string summary = "Laid out " + std::to_string(laid.Placed.size()) + " of " +
                        std::to_string(file.Words.size() - laid.AlreadyThere.size()) + " words, " +
                        std::to_string(laid.Crossings) + " crossings";
  if (!laid.AlreadyThere.empty()) summary += ", " + std::to_string(laid.AlreadyThere.size()) + " there already";
  if (!laid.Placed.empty()) summary += "; Ctrl-Z undoes";
  if (!laid.LeftOut.empty()) summary += "; left out: " + NameList(laid.LeftOut);
  ShowMessageBox(maker, 1, position::kMessageBoxRow, summary);
  // Words already there count as a change too, since they may have taken a clue from the file; the
  // caller then keeps its copy for Ctrl-Z.
  return !laid.Placed.empty() || !laid.AlreadyThere.empty();
}

// The line is 3 * columns + 1 characters long, as wide as a row of cells: 7 for two columns.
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
  screen.MoveCursor(position::kPuzzleTitleColumn, position::kPuzzleTitleRow);
  WriteGlyphs(maker, p.Title);
  SetColours(maker, colour::kLightGrey);
  screen.MoveCursor(1, position::kGridTop);
  std::string rowLine(1, kVertical);
  for (int c = 1; c <= p.Columns; ++c) rowLine += std::string{'_', '_', kVertical};
  for (int r = 1; r <= p.Rows; ++r) {
    // Drawn inside the loop, so a puzzle without rows gets the bottom line alone.
    if (r == 1) screen.WriteLine(RuleLine(p.Columns, kTopLeft, kTopTee, kTopRight));
    screen.WriteLine(rowLine);
  }
  screen.WriteLine(RuleLine(p.Columns, kBottomLeft, kBottomTee, kBottomRight));
  // The cells go over the finished frame and replace the "__" that held their place.
  for (int c = 1; c <= p.Columns; ++c) {
    for (int r = 1; r <= p.Rows; ++r) ShowCell(maker, c, r, colour::kLightGrey);
  }
}

// Edits the maker's puzzle in place until Esc. The puzzle needs at least one column and one row,
// as cell 1,1 is shown before the first key; after that every move wraps and stays inside the
// grid.
void EditGrid(Maker& maker) {
  puzzle::Puzzle& p = *maker.Puzzle;
  SetColours(maker, colour::kYellow);
  WriteAt(maker, 1, position::kBottomRow, "Hit the ESC key to leave grid edit mode");
  int column = 1, row = 1;
  // In a grid of 2 by 2 the cursor goes from column 2 of row 1 to column 1 of row 2, and from the
  // last cell back to the first.
  auto advance = [&] {
    if (++column <= p.Columns) return;
    column = 1;
    if (++row > p.Rows) row = 1;
  };
  std::deque<Before> undo;  // this visit's changes, the last at the back
  auto remember = [&undo](Before before) {
    undo.push_back(std::move(before));
    // The 501st change pushes out the oldest copy.
    if (undo.size() > kMostUndo) undo.pop_front();
  };
  for (;;) {
    ShowCell(maker, column, row, colour::kYellow);
    maker.Screen.MoveCursor(position::CellColumn(column), position::CellRow(row));
    Key key = ReadKey(maker);
    // Back to grey before the key is looked at, so no way out of the loop body leaves a yellow
    // cell behind.
    ShowCell(maker, column, row, colour::kLightGrey);
    if (key.extended() && key.Scan == platform::scan::kF1 + 1) {
      // Copied first, because the layout changes p itself; the copy is dropped when nothing
      // changed.
      Before before{p, column, row};
      if (LayOutWordFile(maker)) remember(std::move(before));
      continue;
    }
    if (key.Code == kCtrlZ) {
      if (undo.empty()) continue;
      // p refers to the maker's own puzzle, so this puts the old contents back in place. The entry
      // is removed last, as its column and row are still to be read.
      p = std::move(undo.back().Puzzle);
      column = undo.back().Column;
      row = undo.back().Row;
      undo.pop_back();
      DrawPuzzle(maker);
      continue;
    }
    // Extended keys end here, whatever their scan code, so none of them gets as far as the letter
    // check.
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
      // Remembered before the cell is written, and also when the same letter is there already, so
      // each typed letter takes one Ctrl-Z.
      remember({p, column, row});
      p.Grid.at(column, row) = text::UpperCase(key.Code);
    } else if (key.Code == ' ') {
      remember({p, column, row});
      p.Grid.at(column, row) = puzzle::kBlock;
    } else {
      continue;
    }
    ShowCell(maker, column, row, colour::kLightGrey);
    advance();
  }
}

}  // namespace zw::maker
