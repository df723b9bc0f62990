/*
 * Finds the words of a grid by scanning it and moves between their starts. SyncWords takes the
 * runs ForEachRun reports and updates or adds list entries by first cell. The walks read the grid,
 * not the lists, cell by cell in reading order with wrap-around, and StepLimit bounds them.
 * IsLetterAt refuses cells outside the puzzle, so its edges end a run.
 */
#include "maker/words.h"

#include "text/case.h"
#include "text/number.h"

namespace zw::maker {

bool IsLetter(uint8_t cell) { return (cell >= 'A' && cell <= 'Z') || (cell >= 'a' && cell <= 'z'); }

bool IsLetterAt(const puzzle::Puzzle& puzzle, int column, int row) {
  if (column < 1 || row < 1 || column > puzzle.Columns || row > puzzle.Rows) return false;
  if (!puzzle::Grid::Inside(column, row)) return false;
  return IsLetter(puzzle.Grid.at(column, row));
}

void ForEachRun(const puzzle::Puzzle& puzzle, Direction direction,
                const std::function<void(int column, int row, const std::string& letters)>& visit) {
  const bool across = direction == Direction::Across;
  const int lines = across ? puzzle.Rows : puzzle.Columns;
  const int length = across ? puzzle.Columns : puzzle.Rows;
  auto cell = [&](int line, int k) { return across ? Cell{k, line} : Cell{line, k}; };
  for (int line = 1; line <= lines; ++line) {
    // No increment here: the body steps over a cell without a letter or reads a whole run, which
    // leaves k past its last letter.
    for (int k = 1; k <= length;) {
      Cell start = cell(line, k);
      if (!IsLetterAt(puzzle, start.Column, start.Row)) {
        ++k;
        continue;
      }
      std::string letters;
      for (; k <= length; ++k) {
        Cell c = cell(line, k);
        if (!IsLetterAt(puzzle, c.Column, c.Row)) break;
        letters += static_cast<char>(puzzle.Grid.at(c.Column, c.Row));
      }
      visit(start.Column, start.Row, letters);
    }
  }
}

void SyncWords(puzzle::Puzzle& puzzle) {
  for (Direction direction : {Direction::Across, Direction::Down}) {
    puzzle::WordList& list = puzzle.words(direction);
    ForEachRun(puzzle, direction, [&list](int column, int row, const std::string& letters) {
      std::string answer = text::UpperCase(letters).substr(0, puzzle::kAnswerLength);
      // A word found keeps its clue and Solved flag; only the answer follows the grid.
      if (puzzle::PuzzleWord* word = list.Find(column, row)) {
        word->Answer = answer;
        return;
      }
      puzzle::PuzzleWord word;
      word.Column = static_cast<uint8_t>(column);
      word.Row = static_cast<uint8_t>(row);
      word.Answer = answer;
      list.Insert(std::move(word));
    });
  }
}

namespace {

// One step in reading order; true when it left the row.
bool StepForward(const puzzle::Puzzle& p, Cell& c) {
  if (++c.Column <= p.Columns) return false;
  c.Column = 1;
  if (++c.Row > p.Rows) c.Row = 1;
  return true;
}

void StepBack(const puzzle::Puzzle& p, Cell& c) {
  if (--c.Column >= 1) return;
  c.Column = p.Columns;
  if (--c.Row < 1) c.Row = p.Rows;
}

bool Letter(const puzzle::Puzzle& p, Cell c) { return IsLetterAt(p, c.Column, c.Row); }

bool StartsDown(const puzzle::Puzzle& p, Cell c) {
  return Letter(p, c) && (c.Row == 1 || !IsLetterAt(p, c.Column, c.Row - 1));
}

// Enough steps to visit every cell twice: a walk over a grid without the
// cell it seeks ends instead of spinning.
int StepLimit(const puzzle::Puzzle& p) { return 2 * p.Columns * p.Rows + 2; }

}  // namespace

Cell NextAcross(const puzzle::Puzzle& p, Cell c) {
  int limit = StepLimit(p);
  // Leaves the current run. A row's edge ends it even if the next row begins with a letter: in the
  // rows "A", "B" the walk from 1,1 stops at 1,2.
  while (Letter(p, c) && --limit > 0) {
    if (StepForward(p, c)) break;
  }
  while (!Letter(p, c) && --limit > 0) StepForward(p, c);
  return c;
}

Cell PreviousAcross(const puzzle::Puzzle& p, Cell c) {
  int limit = StepLimit(p);
  // Finds the last letter of the run behind, goes back to just before its first, and the final
  // step forward lands on the start. In "AB#CD" from 4,1 that is 2,1, then off the row, then 1,1.
  // From inside a run it gives that run's own start.
  do {
    StepBack(p, c);
  } while (!Letter(p, c) && --limit > 0);
  while (Letter(p, c) && --limit > 0) {
    if (--c.Column < 1) {
      c.Column = p.Columns;
      if (--c.Row < 1) c.Row = p.Rows;
      break;
    }
  }
  StepForward(p, c);
  return c;
}

// Down starts are met in reading order, not column by column. Stepping before testing means a lone
// start is returned after a full round.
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
