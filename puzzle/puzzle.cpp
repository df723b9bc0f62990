/*
 * Keeps the word lists sorted by start and free of duplicates, and offers two passes over a whole
 * puzzle. Insert and Find both search by halves, so they depend on nobody changing the Column or
 * Row of a word already in a list.
 */
#include "puzzle/puzzle.h"

#include <algorithm>

#include "text/printable.h"

namespace zw::puzzle {
namespace {
// Row, then column: the order of the keys "%3d%3d" compared as text.
bool Before(const PuzzleWord& a, int column, int row) { return a.Row != row ? a.Row < row : a.Column < column; }
}  // namespace

bool WordList::Insert(PuzzleWord word) {
  auto it = std::lower_bound(Words_.begin(), Words_.end(), word,
                             [](const PuzzleWord& a, const PuzzleWord& b) { return Before(a, b.Column, b.Row); });
  if (it != Words_.end() && it->Column == word.Column && it->Row == word.Row) return false;
  // Inserting may move the stored words, so pointers got from Find before this are no longer
  // valid.
  Words_.insert(it, std::move(word));
  return true;
}

PuzzleWord* WordList::Find(int column, int row) {
  // The 0 is unused: the comparison takes its target from the captured column and row.
  auto it = std::lower_bound(Words_.begin(), Words_.end(), 0,
                             [column, row](const PuzzleWord& a, int) { return Before(a, column, row); });
  if (it != Words_.end() && it->Column == column && it->Row == row) return &*it;
  return nullptr;
}

const PuzzleWord* WordList::Find(int column, int row) const { return const_cast<WordList*>(this)->Find(column, row); }

bool EveryWordSolved(const Puzzle& puzzle) {
  for (const auto* list : {&puzzle.Across, &puzzle.Down}) {
    for (const PuzzleWord& w : *list) {
      if (!w.Solved) return false;
    }
  }
  // A puzzle without words also counts as solved.
  return true;
}

void MakeFreshForCallers(Puzzle& puzzle) {
  puzzle.Title = text::Printable(puzzle.Title);
  puzzle.Author = text::Printable(puzzle.Author);
  for (auto* words : {&puzzle.Across, &puzzle.Down}) {
    for (auto& w : *words) {
      w.Solved = false;
      w.Answer = text::Printable(w.Answer);
      w.Clue = text::Printable(w.Clue);
    }
  }
}

}  // namespace zw::puzzle
