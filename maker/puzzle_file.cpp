#include "maker/puzzle_file.h"

#include <vector>

#include "maker/words.h"

namespace zw::maker {

namespace {

using puzzle::Entry;
using Error = LoadError;

// A refusal names the line read last: the position line for a word out of
// place, the status line for anything found once the entry is read whole.
bool Place(puzzle::Puzzle& p, const Entry& e, puzzle::LetterMap& letters, int& refused) {
  const puzzle::Position& pos = e.Position;
  if (pos.Column < 1 || pos.Column > p.Columns || pos.Row < 1 || pos.Row > p.Rows || pos.Answer.empty()) {
    refused = e.Line;
    return false;
  }
  // The declared size may be smaller, but nothing is ever placed outside the grid.
  if (e.Status == puzzle::Status::Bad || !puzzle::FitsGrid(pos, e.Direction) || !letters.Fits(pos, e.Direction)) {
    refused = e.statusLine();
    return false;
  }
  letters.Lay(pos, e.Direction);
  for (size_t k = 0; k < pos.Answer.size(); ++k) {
    puzzle::Cell c = puzzle::CellOf(pos.Column, pos.Row, e.Direction, static_cast<int>(k));
    p.Grid.at(c.Column, c.Row) = static_cast<uint8_t>(pos.Answer[k]);
  }
  p.words(e.Direction).Insert(puzzle::WordOf(e));
  return true;
}

}  // namespace

LoadResult ParsePuzzleFile(text::LineSource& lines) {
  LoadResult result;
  puzzle::Puzzle& p = result.Puzzle;
  auto fail = [&result](Error error, int line = 0) {
    result.Error = error;
    result.Line = line;
    return std::move(result);
  };
  puzzle::PuzzleParser parser(lines);
  const puzzle::Header& h = parser.header();
  // The size is checked as each line is read, so a refusal leaves the
  // fields that follow it unread.
  p.Title = h.Title.substr(0, kTitleLength);
  if (h.Columns < 1) {
    p.Columns = h.Columns;
    return fail(Error::kColumns);
  }
  if (h.Columns > puzzle::kMaxGrid) return fail(Error::kLine, puzzle::kColumnsLine);
  p.Columns = h.Columns;
  if (h.Rows < 1) {
    p.Rows = h.Rows;
    return fail(Error::kRows);
  }
  if (h.Rows > puzzle::kMaxGrid) return fail(Error::kLine, puzzle::kRowsLine);
  p.Rows = h.Rows;
  p.Author = h.Author.substr(0, kAuthorLength);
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

namespace {

// A one-letter run without a clue whose letter a longer word the other way
// holds says nothing: the door would only refuse the file for its empty
// clue, and the letter is saved with the longer word.
bool SaysNothing(const puzzle::Puzzle& p, const puzzle::PuzzleWord& word, Direction direction) {
  if (word.Answer.size() != 1 || !word.Clue.empty()) return false;
  const int c = word.Column, r = word.Row;
  return direction == Direction::Across ? IsLetterAt(p, c, r - 1) || IsLetterAt(p, c, r + 1)
                                        : IsLetterAt(p, c - 1, r) || IsLetterAt(p, c + 1, r);
}

}  // namespace

SaveText FormatPuzzleFile(puzzle::Puzzle& puzzle) {
  SaveText out;
  SyncWords(puzzle);
  std::vector<const puzzle::PuzzleWord*> entries[2];
  for (Direction direction : {Direction::Across, Direction::Down}) {
    out.Messages.push_back(direction == Direction::Across ? "----- ACROSS -----" : "------ DOWN ------");
    const puzzle::WordList& list = puzzle.words(direction);
    auto& written = entries[direction == Direction::Across ? 0 : 1];
    ForEachRun(puzzle, direction, [&](int column, int row, const std::string& letters) {
      const puzzle::PuzzleWord* word = list.Find(column, row);
      if (SaysNothing(puzzle, *word, direction)) return;
      written.push_back(word);
      if (word->Clue.empty()) out.Messages.push_back("Clue missing for " + letters);
    });
  }
  out.Messages.push_back("------ END ------");
  out.File = puzzle::FormatPuzzle(puzzle, entries[0], entries[1], puzzle::StatusLines::Blank);
  return out;
}

}  // namespace zw::maker
