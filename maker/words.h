// Words follow the grid: every maximal run of letters across a row or down a
// column is a word, single letters included, known by its first cell.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "maker/maker.h"

namespace zw::maker {

// Any byte whose upper-case form is A to Z.
bool IsLetter(uint8_t cell);
// A cell inside the puzzle's columns and rows that holds a letter.
bool IsLetterAt(const puzzle::Puzzle& puzzle, int column, int row);

using puzzle::Cell;
using puzzle::Direction;

// Across runs in reading order, or down runs column by column; letters are
// the run's cells as the grid holds them.
void ForEachRun(const puzzle::Puzzle& puzzle, Direction direction,
                const std::function<void(int column, int row, const std::string& letters)>& visit);

// Gives every run a word in the matching list (new ones with an empty clue)
// and sets the answers of the words found to their runs' letters in capitals.
// Words whose start no longer starts a run stay in the lists untouched.
void SyncWords(puzzle::Puzzle& puzzle);

// The clue editor's walks between word starts; each wraps around the whole
// grid. On a grid without letters (which the clue editor never walks) a walk
// still ends, after at most two rounds, on a cell of the puzzle.
Cell NextAcross(const puzzle::Puzzle& puzzle, Cell from);
Cell PreviousAcross(const puzzle::Puzzle& puzzle, Cell from);
Cell NextDown(const puzzle::Puzzle& puzzle, Cell from);
Cell PreviousDown(const puzzle::Puzzle& puzzle, Cell from);

}  // namespace zw::maker
