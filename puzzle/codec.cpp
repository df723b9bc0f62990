/*
 * Reads puzzle text one line at a time and writes it back. PuzzleParser's constructor takes the
 * opening lines; each Next then builds an entry with ParsePosition and ParseStatus and reads one
 * position line ahead to see where a section stops. The parser hands out bad entries too, so
 * judging them is the caller's work: FitsGrid first, then LetterMap::Fits, then Lay, because the
 * map indexes its array without a bounds check. Writing appends everything to one string.
 */
#include "puzzle/codec.h"

#include <vector>

#include "text/case.h"
#include "text/number.h"

namespace zw::puzzle {

namespace {
int16_t Number(std::string_view text) { return text::RoundToInt16(text::ParseNumber(text)); }
bool EndsSection(const std::string& line) { return !line.empty() && line[0] == '-'; }
}  // namespace

Header ReadHeader(text::LineSource& lines) {
  Header h;
  h.title = lines.NextLine();
  h.columns = Number(lines.NextLine());
  h.rows = Number(lines.NextLine());
  h.author = lines.NextLine();
  return h;
}

Position ParsePosition(std::string_view line) {
  Position p;
  size_t comma = line.find(',');
  size_t blank = line.find(' ');
  if (comma == std::string_view::npos || blank == std::string_view::npos) return p;
  p.column = Number(line.substr(0, comma + 1));
  // The slice runs past the row and the number reader stops by itself: in "3,1 CAT" the comma is
  // at 1 and the blank at 3, so the text is ",1 C" and gives 1.
  p.row = Number(line.substr(comma, blank + 1));
  p.answer = std::string(line.substr(blank + 1));
  return p;
}

Status ParseStatus(std::string_view line) {
  if (line.empty() || line[0] == ' ') return Status::Open;
  return line[0] == '*' ? Status::Solved : Status::Bad;
}

PuzzleWord WordOf(const Entry& entry) {
  PuzzleWord word;
  // A byte holds 0 to 255 and other values wrap, so the position must be checked before this.
  word.column = static_cast<uint8_t>(entry.position.column);
  word.row = static_cast<uint8_t>(entry.position.row);
  word.answer = entry.position.answer.substr(0, kAnswerLength);
  word.clue = entry.clue.substr(0, kClueLength);
  word.solved = entry.status == Status::Solved;
  return word;
}

PuzzleParser::PuzzleParser(text::LineSource& lines) : lines_(lines) {
  header_ = ReadHeader(lines_);
  // ReadHeader does not go through Read, so its four lines are counted here; the first position
  // line then gets number 6.
  count_ = 4;
  Read();  // the ACROSS header
  pending_ = Read();
}

std::string PuzzleParser::Read() {
  ++count_;
  return lines_.NextLine();
}

std::optional<Entry> PuzzleParser::Next() {
  if (done_) return std::nullopt;
  Entry e;
  e.direction = direction_;
  // Taken before the clue is read, while count_ is still the number of the line in pending_.
  e.line = count_;
  e.position = ParsePosition(pending_);
  // An empty position line still gives an entry, but nothing is read after its status and
  // complete_ stays false.
  done_ = pending_.empty();
  e.clue = Read();
  e.status = ParseStatus(Read());
  if (done_) return e;
  pending_ = Read();
  if (EndsSection(pending_)) {
    if (direction_ == Direction::Down) {
      done_ = complete_ = true;
    } else {
      direction_ = Direction::Down;
      pending_ = Read();
    }
  }
  return e;
}

bool FitsGrid(const Position& position, Direction direction) {
  Cell last = CellOf(position.column, position.row, direction, static_cast<int>(position.answer.size()) - 1);
  return Grid::Inside(position.column, position.row) && Grid::Inside(last.column, last.row);
}

bool LetterMap::Fits(const Position& position, Direction direction) const {
  for (size_t k = 0; k < position.answer.size(); ++k) {
    int16_t placed = at(CellOf(position.column, position.row, direction, static_cast<int>(k)));
    if (placed == kNone) continue;
    // An across word is refused on a filled cell even when the letters agree. The map does not
    // record which direction filled a cell, so across words have to be laid before down ones.
    if (direction == Direction::Across || placed != static_cast<uint8_t>(position.answer[k])) return false;
  }
  return true;
}

void LetterMap::Lay(const Position& position, Direction direction) {
  for (size_t k = 0; k < position.answer.size(); ++k) {
    // Without the cast, byte 255 would become -1 where char is signed and pass for kNone.
    at(CellOf(position.column, position.row, direction, static_cast<int>(k))) = static_cast<uint8_t>(
        position.answer[k]);
  }
}

namespace {

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

void Entries(std::string& out, std::span<const PuzzleWord* const> words, StatusLines status) {
  for (const PuzzleWord* w : words) {
    Line(out, std::to_string(w->column) + "," + std::to_string(w->row) + " " + text::UpperCase(w->answer));
    Line(out, w->clue);
    // ParseStatus reads both the single blank and the empty line as Open.
    Line(out, status == StatusLines::Blank ? " " : w->solved ? "*" : "");
  }
}

// The pointers lead into the list itself, so they hold only while it is neither changed nor
// destroyed.
std::vector<const PuzzleWord*> InOrder(const WordList& list) {
  std::vector<const PuzzleWord*> words;
  for (const PuzzleWord& w : list) words.push_back(&w);
  return words;
}

}  // namespace

std::string FormatPuzzle(const Puzzle& puzzle, std::span<const PuzzleWord* const> across,
                         std::span<const PuzzleWord* const> down, StatusLines status) {
  std::string out;
  Line(out, puzzle.title);
  Line(out, std::to_string(puzzle.columns));
  Line(out, std::to_string(puzzle.rows));
  Line(out, puzzle.author);
  Line(out, kAcrossHeader);
  Entries(out, across, status);
  Line(out, kDownHeader);
  Entries(out, down, status);
  Line(out, kEndLine);
  return out;
}

std::string FormatPuzzle(const Puzzle& puzzle) {
  return FormatPuzzle(puzzle, InOrder(puzzle.across), InOrder(puzzle.down), StatusLines::Progress);
}

}  // namespace zw::puzzle
