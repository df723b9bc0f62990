// Clue numbers as crosswords give them: every square that starts an across
// or a down word gets the next number, row by row and left to right within
// a row, from 1; an across and a down word that start on one square share
// its number. Pure.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "puzzle/puzzle.h"

namespace zw::puzzle {

struct ClueNumbers {
  // The number of each word, in the order of its list.
  std::vector<int> Across;
  std::vector<int> Down;

  const std::vector<int>& of(Direction direction) const { return direction == Direction::Across ? Across : Down; }
};
ClueNumbers NumberClues(const Puzzle& puzzle);

// The index in its list of the word with that number and direction; none
// when no word of that direction has it.
std::optional<size_t> FindNumbered(const ClueNumbers& numbers, Direction direction, int number);

}  // namespace zw::puzzle
