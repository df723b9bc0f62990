// Where words end against each other: barred grids, whose words are divided
// by bars instead of blocks. A bar lies between two squares of a row that
// words cover but no one across word holds both, and between two squares of
// a column that no one down word holds both. Pure.
#pragma once
#include <array>
#include <cstddef>

#include "puzzle/puzzle.h"

namespace zw::puzzle {

class Bars {
 public:
  // Between (column, row) and (column + 1, row).
  bool Right(int column, int row) const { return Inside(column, row) && Right_[Index(column, row)]; }
  // Between (column, row) and (column, row + 1).
  bool Below(int column, int row) const { return Inside(column, row) && Below_[Index(column, row)]; }
  bool any() const { return Any_; }

  void SetRight(int column, int row);
  void SetBelow(int column, int row);

 private:
  static bool Inside(int column, int row) { return Grid::Inside(column, row); }
  static size_t Index(int column, int row) { return static_cast<size_t>((row - 1) * kMaxGrid + column - 1); }
  std::array<bool, kMaxGrid * kMaxGrid> Right_{};
  std::array<bool, kMaxGrid * kMaxGrid> Below_{};
  bool Any_ = false;
};

// The bars of a puzzle's words, within its size.
Bars FindBars(const Puzzle& puzzle);

}  // namespace zw::puzzle
