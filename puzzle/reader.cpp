/*
 * Reads a puzzle entry by entry, and stops at the first one that breaks a rule. Each entry goes
 * through Check before its letters are laid, its cells drawn and its word stored, so the grid is
 * only written at places already found valid.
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
  for (size_t k = 0; k < p.Answer.size(); ++k) {
    Cell c = CellOf(p.Column, p.Row, direction, static_cast<int>(k));
    uint8_t& cell = grid.at(c.Column, c.Row);
    const auto letter = static_cast<uint8_t>(p.Answer[k]);
    if (solved) {
      cell = letter;
    } else if (direction == Direction::Across) {
      // This overwrites a letter too, so the view relies on across words being drawn before the
      // down words that cross them.
      cell = kOpen;
    } else if (cell == kBlock) {
      cell = kDownOnly;
    }
  }
}

PuzzleError Check(const Puzzle& puzzle, const Entry& e, const LetterMap& letters) {
  const Position& p = e.Position;
  // The start is held to the puzzle's own size, the end to the grid. This must come first, as Show
  // indexes the grid without a check.
  if (p.Column < 1 || p.Column > puzzle.Columns || p.Row < 1 || p.Row > puzzle.Rows || p.Answer.empty() ||
      !FitsGrid(p, e.Direction)) {
    return PuzzleError::Invalid;
  }
  // Tested before status and crossing, so an entry with several errors reports the missing clue.
  if (e.Clue.empty()) {
    return e.Direction == Direction::Across ? PuzzleError::AcrossClueMissing : PuzzleError::DownClueMissing;
  }
  if (e.Status == Status::Bad || !letters.Fits(p, e.Direction)) return PuzzleError::Invalid;
  return PuzzleError::None;
}

}  // namespace

ReadResult ParsePuzzle(text::LineSource& lines) {
  ReadResult result;
  Puzzle& puzzle = result.Puzzle;
  PuzzleParser parser(lines);
  const Header& h = parser.header();
  puzzle.Title = h.Title.substr(0, kTitleLength);
  puzzle.Columns = h.Columns;
  puzzle.Rows = h.Rows;
  puzzle.Author = h.Author.substr(0, kTitleLength);
  // Nothing may ever land outside the 20 by 20 grid.
  if (h.Columns < 1 || h.Rows < 1 || h.Columns > kMaxGrid || h.Rows > kMaxGrid) {
    // AllSolved is still true here; it has meaning only when Error is None.
    result.Error = PuzzleError::Invalid;
    return result;
  }
  LetterMap letters;
  // The loop has no other way to report a broken file: it must arrive as an entry that Check
  // refuses.
  while (std::optional<Entry> e = parser.Next()) {
    result.Error = Check(puzzle, *e, letters);
    if (result.Error != PuzzleError::None) return result;
    const bool solved = e->Status == Status::Solved;
    letters.Lay(e->Position, e->Direction);
    Show(puzzle.Grid, e->Position, e->Direction, solved);
    if (!solved) result.AllSolved = false;
    // A second word with the same start is not stored; the first one stays.
    puzzle.words(e->Direction).Insert(WordOf(*e));
  }
  return result;
}

}  // namespace zw::puzzle
