// Where the maker's screen puts things, named by what stands there;
// columns and rows count from 1 on the 80 by 25 screen.
#pragma once

namespace zw::maker::position {

inline constexpr int kTitleColumn = 30, kTitleRow = 1;  // the maker's name
inline constexpr int kMenuColumn = 63;                  // the main menu, right of the grid
inline constexpr int kPuzzleTitleColumn = 3, kPuzzleTitleRow = 2;
inline constexpr int kGridTop = 3;  // the grid's top rule
// A square of the grid, from 1.
inline constexpr int CellColumn(int column) { return 3 * column - 1; }
inline constexpr int CellRow(int row) { return row + kGridTop; }
inline constexpr int kBottomRow = 25;  // what the keys do, the clue being edited, the question to quit
inline constexpr int kCluesHintColumn = 60, kCluesHintRow = 11;
inline constexpr int kMessageBoxRow = 10;  // the top of a message box

}  // namespace zw::maker::position
