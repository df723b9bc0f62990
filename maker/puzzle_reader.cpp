#include "maker/puzzle_file.h"

namespace zw::maker {

namespace {

using puzzle::Entry;
using Error = LoadResult::Error;

// A refusal names the line read last: the position line for a word out of
// place, the status line for anything found once the entry is read whole.
bool Place(puzzle::Puzzle& p, const Entry& e, puzzle::LetterMap& letters, int& refused) {
  const puzzle::Position& pos = e.position;
  if (pos.column < 1 || pos.column > p.columns || pos.row < 1 || pos.row > p.rows || pos.answer.empty()) {
    refused = e.line;
    return false;
  }
  // The declared size may be smaller, but nothing is ever placed outside the grid.
  if (e.status == puzzle::Status::Bad || !puzzle::FitsGrid(pos, e.direction) || !letters.Fits(pos, e.direction)) {
    refused = e.statusLine();
    return false;
  }
  letters.Lay(pos, e.direction);
  for (size_t k = 0; k < pos.answer.size(); ++k) {
    puzzle::Cell c = puzzle::CellOf(pos.column, pos.row, e.direction, static_cast<int>(k));
    p.grid.at(c.column, c.row) = static_cast<uint8_t>(pos.answer[k]);
  }
  p.words(e.direction).Insert(puzzle::WordOf(e));
  return true;
}

}  // namespace

LoadResult ParsePuzzleFile(text::LineSource& lines) {
  LoadResult result;
  puzzle::Puzzle& p = result.puzzle;
  auto fail = [&result](Error error, int line = 0) {
    result.error = error;
    result.line = line;
    return std::move(result);
  };
  puzzle::PuzzleParser parser(lines);
  const puzzle::Header& h = parser.header();
  // The size is checked as each line is read, so a refusal leaves the
  // fields that follow it unread.
  p.title = h.title.substr(0, kTitleLength);
  if (h.columns < 1) {
    p.columns = h.columns;
    return fail(Error::kColumns);
  }
  if (h.columns > puzzle::kMaxGrid) return fail(Error::kLine, puzzle::kColumnsLine);
  p.columns = h.columns;
  if (h.rows < 1) {
    p.rows = h.rows;
    return fail(Error::kRows);
  }
  if (h.rows > puzzle::kMaxGrid) return fail(Error::kLine, puzzle::kRowsLine);
  p.rows = h.rows;
  p.author = h.author.substr(0, kAuthorLength);
  puzzle::LetterMap letters;
  int refused = 0;
  while (std::optional<Entry> e = parser.Next()) {
    if (!Place(p, *e, letters, refused)) return fail(Error::kLine, refused);
  }
  return result;
}

LoadResult ParsePuzzleFile(std::string_view text) {
  text::TextLines lines(text);
  return ParsePuzzleFile(lines);
}

}  // namespace zw::maker
