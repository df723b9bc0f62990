/*
 * Turns the letters on a puzzle's grid into its word lists and moves a cell between word starts.
 * ForEachRun scans the grid line by line and hands over the runs it finds; SyncWords does this
 * across and down and updates or adds list entries keyed by start cell. The four walks ignore the
 * lists and read the grid itself, stepping in reading order with wrap-around and a shared step
 * limit. Columns and rows count from 1.
 */
#include "maker/words.h"

#include "text/case.h"
#include "text/number.h"

namespace zw::maker {

bool IsLetter(uint8_t cell) { return (cell >= 'A' && cell <= 'Z') || (cell >= 'a' && cell <= 'z'); }

bool IsLetterAt(const puzzle::Puzzle& puzzle, int column, int row) {
  // Callers may ask for a cell past the edge, such as k = length + 1; the bounds are settled
  // before the grid is read.
  if (column < 1 || row < 1 || column > puzzle.columns || row > puzzle.rows) return false;
  if (!puzzle::Grid::Inside(column, row)) return false;
  return IsLetter(puzzle.grid.at(column, row));
}

void ForEachRun(const puzzle::Puzzle& puzzle, Direction direction,
                const std::function<void(int column, int row, const std::string& letters)>& visit) {
  const bool across = direction == Direction::Across;
  const int lines = across ? puzzle.rows : puzzle.columns;
  const int length = across ? puzzle.columns : puzzle.rows;
  auto cell = [&](int line, int k) { return across ? Cell{k, line} : Cell{line, k}; };
  for (int line = 1; line <= lines; ++line) {
    for (int k = 1; k <= length;) {
      Cell start = cell(line, k);
      if (!IsLetterAt(puzzle, start.column, start.row)) {
        ++k;
        continue;
      }
      std::string letters;
      for (; k <= length; ++k) {
        Cell c = cell(line, k);
        if (!IsLetterAt(puzzle, c.column, c.row)) break;
        letters += static_cast<char>(puzzle.grid.at(c.column, c.row));
      }
      // k already stands on the cell that ended the run, or past the line, so the scan goes on
      // from there.
      visit(start.column, start.row, letters);
    }
  }
}

void SyncWords(puzzle::Puzzle& puzzle) {
  for (Direction direction : {Direction::Across, Direction::Down}) {
    puzzle::WordList& list = puzzle.words(direction);
    ForEachRun(puzzle, direction, [&list](int column, int row, const std::string& letters) {
      std::string answer = text::UpperCase(letters).substr(0, puzzle::kAnswerLength);
      // A word already known at this start gets only a new answer, so its clue and solved flag
      // survive.
      if (puzzle::PuzzleWord* word = list.Find(column, row)) {
        word->answer = answer;
        return;
      }
      puzzle::PuzzleWord word;
      word.column = static_cast<uint8_t>(column);
      word.row = static_cast<uint8_t>(row);
      word.answer = answer;
      list.Insert(std::move(word));
    });
  }
}

namespace {

// One step in reading order; true when it left the row.
bool StepForward(const puzzle::Puzzle& p, Cell& c) {
  if (++c.column <= p.columns) return false;
  c.column = 1;
  if (++c.row > p.rows) c.row = 1;
  return true;
}

void StepBack(const puzzle::Puzzle& p, Cell& c) {
  if (--c.column >= 1) return;
  c.column = p.columns;
  if (--c.row < 1) c.row = p.rows;
}

bool Letter(const puzzle::Puzzle& p, Cell c) { return IsLetterAt(p, c.column, c.row); }

bool StartsDown(const puzzle::Puzzle& p, Cell c) {
  return Letter(p, c) && (c.row == 1 || !IsLetterAt(p, c.column, c.row - 1));
}

// Enough steps to visit every cell twice: a walk over a grid without the
// cell it seeks ends instead of spinning.
int StepLimit(const puzzle::Puzzle& p) { return 2 * p.columns * p.rows + 2; }

}  // namespace

Cell NextAcross(const puzzle::Puzzle& p, Cell c) {
  int limit = StepLimit(p);
  while (Letter(p, c) && --limit > 0) {
    // Leaving the row ends the run even if the next row opens with a letter: with rows A and B, a
    // step from 1,1 wraps to 1,2, which is a new start.
    if (StepForward(p, c)) break;
  }
  while (!Letter(p, c) && --limit > 0) StepForward(p, c);
  return c;
}

Cell PreviousAcross(const puzzle::Puzzle& p, Cell c) {
  int limit = StepLimit(p);
  do {
    StepBack(p, c);
  } while (!Letter(p, c) && --limit > 0);
  // Runs back past the run's first letter so that the step forward lands on it. With ABC from 1,1,
  // StepBack gives 3,1, the loop wraps round to 3,1 again, and the step forward returns 1,1.
  while (Letter(p, c) && --limit > 0) {
    if (--c.column < 1) {
      c.column = p.columns;
      if (--c.row < 1) c.row = p.rows;
      break;
    }
  }
  StepForward(p, c);
  return c;
}

Cell NextDown(const puzzle::Puzzle& p, Cell c) {
  int limit = StepLimit(p);
  do {
    StepForward(p, c);
  } while (!StartsDown(p, c) && --limit > 0);
  return c;
}

Cell PreviousDown(const puzzle::Puzzle& p, Cell c) {
  int limit = StepLimit(p);
  do {
    StepBack(p, c);
  } while (!StartsDown(p, c) && --limit > 0);
  return c;
}

}  // namespace zw::maker
