/*
 * Finds the bars of a puzzle in two passes. The first goes over the words and marks the squares
 * they cover and the neighbours that one word holds together; the second sets a bar wherever two
 * covered neighbours were not joined. It needs the marks of all words, across and down, before it
 * can decide.
 */
#include "puzzle/bars.h"

namespace zw::puzzle {

void Bars::SetRight(int column, int row) {
  if (!Inside(column, row)) return;
  Right_[Index(column, row)] = true;
  Any_ = true;
}

void Bars::SetBelow(int column, int row) {
  if (!Inside(column, row)) return;
  Below_[Index(column, row)] = true;
  Any_ = true;
}

Bars FindBars(const Puzzle& puzzle) {
  const int columns = puzzle.Columns, rows = puzzle.Rows;
  // Tests the fixed grid as well as the puzzle's own size, since the arrays are only kMaxGrid
  // squares each way.
  auto inside = [&](int c, int r) { return c >= 1 && r >= 1 && c <= columns && r <= rows && Grid::Inside(c, r); };
  std::array<bool, kMaxGrid * kMaxGrid> covered{};
  // Pairs of neighbours one word holds: across to the right, down below.
  std::array<bool, kMaxGrid * kMaxGrid> joinedRight{}, joinedBelow{};
  auto index = [](int c, int r) { return static_cast<size_t>((r - 1) * kMaxGrid + c - 1); };
  for (Direction direction : {Direction::Across, Direction::Down}) {
    for (const PuzzleWord& w : puzzle.words(direction)) {
      for (size_t k = 0; k < w.Answer.size(); ++k) {
        Cell cell = CellOf(w.Column, w.Row, direction, static_cast<int>(k));
        // A word runs one way, so once it has left the grid the rest of it is outside too.
        if (!inside(cell.Column, cell.Row)) break;
        covered[index(cell.Column, cell.Row)] = true;
        Cell next = CellOf(w.Column, w.Row, direction, static_cast<int>(k) + 1);
        if (k + 1 < w.Answer.size() && inside(next.Column, next.Row)) {
          (direction == Direction::Across ? joinedRight : joinedBelow)[index(cell.Column, cell.Row)] = true;
        }
      }
    }
  }
  Bars bars;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      if (!inside(c, r) || !covered[index(c, r)]) continue;
      // With HI at 1,1 and GO at 3,1, squares 2,1 and 3,1 are covered but not joined, so the bar
      // goes right of 2,1.
      if (inside(c + 1, r) && covered[index(c + 1, r)] && !joinedRight[index(c, r)]) bars.SetRight(c, r);
      if (inside(c, r + 1) && covered[index(c, r + 1)] && !joinedBelow[index(c, r)]) bars.SetBelow(c, r);
    }
  }
  return bars;
}

}  // namespace zw::puzzle
