/*
 * Keeps words sorted by start, row before column (5,1 comes before 1,2), so that adding and
 * finding share one order and a binary search. Changing the start of a word already in the list,
 * which at and Find allow, can break that order and make searches miss.
 */
#include "puzzle/puzzle.h"

#include <algorithm>

namespace zw::puzzle {
namespace {
// Row, then column: the order of the keys "%3d%3d" compared as text.
bool Before(const PuzzleWord& a, int column, int row) { return a.row != row ? a.row < row : a.column < column; }
}  // namespace

bool WordList::Insert(PuzzleWord word) {
  auto it = std::lower_bound(words_.begin(), words_.end(), word,
                             [](const PuzzleWord& a, const PuzzleWord& b) { return Before(a, b.column, b.row); });
  if (it != words_.end() && it->column == word.column && it->row == word.row) return false;
  words_.insert(it, std::move(word));
  return true;
}

PuzzleWord* WordList::Find(int column, int row) {
  // The 0 is a filler: lower_bound wants a value, but the comparison uses the captured column and
  // row.
  auto it = std::lower_bound(words_.begin(), words_.end(), 0,
                             [column, row](const PuzzleWord& a, int) { return Before(a, column, row); });
  if (it != words_.end() && it->column == column && it->row == row) return &*it;
  return nullptr;
}

const PuzzleWord* WordList::Find(int column, int row) const { return const_cast<WordList*>(this)->Find(column, row); }

// A puzzle without words counts as solved.
bool EveryWordSolved(const Puzzle& puzzle) {
  for (const auto* list : {&puzzle.across, &puzzle.down}) {
    for (const PuzzleWord& w : *list) {
      if (!w.solved) return false;
    }
  }
  return true;
}

}  // namespace zw::puzzle
