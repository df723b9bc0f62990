/*
 * Numbers the clues by merging the two ordered word lists, then finds a number again by binary
 * search. The search works because the merge hands out rising numbers, so each result list is
 * sorted.
 */
#include "puzzle/numbering.h"

#include <algorithm>

namespace zw::puzzle {

ClueNumbers NumberClues(const Puzzle& puzzle) {
  ClueNumbers numbers;
  const WordList& across = puzzle.Across;
  const WordList& down = puzzle.Down;
  numbers.Across.resize(across.count());
  numbers.Down.resize(down.count());
  // Both lists are in reading order: merged, each start is numbered once.
  auto before = [](const PuzzleWord& a, const PuzzleWord& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
  };
  size_t a = 0, d = 0;
  int next = 0;
  while (a < across.count() || d < down.count()) {
    // On a shared start neither word is before the other, so both flags hold and both words get
    // one number. Otherwise just the earlier one is taken, so each pass advances at least one
    // index.
    const bool takeAcross = d == down.count() || (a < across.count() && !before(down.at(d), across.at(a)));
    const bool takeDown = a == across.count() || (d < down.count() && !before(across.at(a), down.at(d)));
    ++next;
    if (takeAcross) numbers.Across[a++] = next;
    if (takeDown) numbers.Down[d++] = next;
  }
  return numbers;
}

std::optional<size_t> FindNumbered(const ClueNumbers& numbers, Direction direction, int number) {
  const std::vector<int>& list = numbers.of(direction);
  auto it = std::lower_bound(list.begin(), list.end(), number);
  if (it == list.end() || *it != number) return std::nullopt;
  return static_cast<size_t>(it - list.begin());
}

}  // namespace zw::puzzle
