/*
 * Builds the game's puzzle from text and stops at the first error. ParsePuzzle checks the size,
 * then takes the entries one by one: Check has to pass an entry before Lay records its letters and
 * Show updates the grid. The letters are kept apart from the grid because the grid hides unsolved
 * ones, so crossings could not be tested against it.
 */
#include "puzzle/reader.h"

namespace zw::puzzle {

std::string_view PuzzleErrorMessage(PuzzleError error) {
  switch (error) {
    case PuzzleError::None: return {};
    case PuzzleError::Invalid: return "Error loading Puzzle. Please inform sysop";
    case PuzzleError::AcrossClueMissing: return "Error loading Puzzle. Clue missing. Please inform sysop";
    case PuzzleError::DownClueMissing: return "Error loading Puzzle. Clue Missing. Please inform sysop";
  }
  return {};
}

namespace {

constexpr size_t kTitleLength = 80;

// A letter shows once a word through it is solved; until then an across
// word's cells show "_", and a cell only unsolved down words cover stays
// hidden like a block.
void Show(Grid& grid, const Position& p, Direction direction, bool solved) {
  for (size_t k = 0; k < p.answer.size(); ++k) {
    Cell c = CellOf(p.column, p.row, direction, static_cast<int>(k));
    uint8_t& cell = grid.at(c.column, c.row);
    const auto letter = static_cast<uint8_t>(p.answer[k]);
    if (solved) {
      cell = letter;
    } else if (direction == Direction::Across) {
      // Written without looking at the cell: across words come first and share no cell, so no
      // shown letter is lost.
      cell = kOpen;
    } else if (cell == kBlock) {
      // With CAT across and COW down, both open from 1,1, cell 1,1 stays "_" while 1,2 and 1,3
      // turn to "*".
      cell = kDownOnly;
    }
  }
}

PuzzleError Check(const Puzzle& puzzle, const Entry& e, const LetterMap& letters) {
  const Position& p = e.position;
  // The place is tested first because Fits uses it to index the map. The test for an empty answer
  // also refuses a file cut short, whose last entry has none.
  if (p.column < 1 || p.column > puzzle.columns || p.row < 1 || p.row > puzzle.rows || p.answer.empty() ||
      !FitsGrid(p, e.direction)) {
    return PuzzleError::Invalid;
  }
  if (e.clue.empty()) {
    return e.direction == Direction::Across ? PuzzleError::AcrossClueMissing : PuzzleError::DownClueMissing;
  }
  if (e.status == Status::Bad || !letters.Fits(p, e.direction)) return PuzzleError::Invalid;
  return PuzzleError::None;
}

}  // namespace

ReadResult ParsePuzzle(text::LineSource& lines) {
  ReadResult result;
  Puzzle& puzzle = result.puzzle;
  PuzzleParser parser(lines);
  const Header& h = parser.header();
  puzzle.title = h.title.substr(0, kTitleLength);
  puzzle.columns = h.columns;
  puzzle.rows = h.rows;
  puzzle.author = h.author.substr(0, kTitleLength);
  // Nothing may ever land outside the 20 by 20 grid.
  if (h.columns < 1 || h.rows < 1 || h.columns > kMaxGrid || h.rows > kMaxGrid) {
    result.error = PuzzleError::Invalid;
    return result;
  }
  LetterMap letters;
  while (std::optional<Entry> e = parser.Next()) {
    result.error = Check(puzzle, *e, letters);
    // The puzzle returned with an error still holds the words taken before it.
    if (result.error != PuzzleError::None) return result;
    const bool solved = e->status == Status::Solved;
    letters.Lay(e->position, e->direction);
    Show(puzzle.grid, e->position, e->direction, solved);
    if (!solved) result.allSolved = false;
    puzzle.words(e->direction).Insert(WordOf(*e));
  }
  return result;
}

}  // namespace zw::puzzle
