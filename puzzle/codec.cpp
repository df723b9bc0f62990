/*
 * Parses a puzzle file line by line and formats a puzzle back into the same order of lines.
 * PuzzleParser reads one line ahead: Pending_ holds the next position line, so Next can recognise
 * the end of a section before it returns the entry in front of it. LetterMap keeps the bytes laid
 * so far; Fits only looks, and Lay has to follow for each word that is accepted.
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
  h.Title = lines.NextLine();
  h.Columns = Number(lines.NextLine());
  h.Rows = Number(lines.NextLine());
  h.Author = lines.NextLine();
  return h;
}

Position ParsePosition(std::string_view line) {
  Position p;
  size_t comma = line.find(',');
  size_t blank = line.find(' ');
  if (comma == std::string_view::npos || blank == std::string_view::npos) return p;
  // For "3,1 CAT" the comma is at 1 and the blank at 3. The column is read from "3," and the row
  // from ",1 C", because the second argument is a length, here 4, and not an end.
  p.Column = Number(line.substr(0, comma + 1));
  p.Row = Number(line.substr(comma, blank + 1));
  p.Answer = std::string(line.substr(blank + 1));
  return p;
}

Status ParseStatus(std::string_view line) {
  if (line.empty() || line[0] == ' ') return Status::Open;
  return line[0] == '*' ? Status::Solved : Status::Bad;
}

PuzzleWord WordOf(const Entry& entry) {
  PuzzleWord word;
  // The casts keep only the low eight bits, so column 257 would turn into 1: check the position
  // before making a word of it.
  word.Column = static_cast<uint8_t>(entry.Position.Column);
  word.Row = static_cast<uint8_t>(entry.Position.Row);
  word.Answer = entry.Position.Answer.substr(0, kAnswerLength);
  word.Clue = entry.Clue.substr(0, kClueLength);
  word.Solved = entry.Status == Status::Solved;
  return word;
}

PuzzleParser::PuzzleParser(text::LineSource& lines) : Lines_(lines) {
  Header_ = ReadHeader(Lines_);
  Count_ = 4;
  Read();  // the ACROSS header
  Pending_ = Read();
}

std::string PuzzleParser::Read() {
  ++Count_;
  return Lines_.NextLine();
}

std::optional<Entry> PuzzleParser::Next() {
  if (Done_) return std::nullopt;
  Entry e;
  e.Direction = Direction_;
  // Pending_ is the last line read at this point, so Count_ is its number; reading the clue moves
  // it on.
  e.Line = Count_;
  e.Position = ParsePosition(Pending_);
  Done_ = Pending_.empty();
  e.Clue = Read();
  e.Status = ParseStatus(Read());
  if (Done_) return e;
  Pending_ = Read();
  // The line after the across entries only switches the direction, and the line after it is the
  // first down position. The same kind of line after a down entry completes the file.
  if (EndsSection(Pending_)) {
    if (Direction_ == Direction::Down) {
      Done_ = Complete_ = true;
    } else {
      Direction_ = Direction::Down;
      Pending_ = Read();
    }
  }
  return e;
}

bool FitsGrid(const Position& position, Direction direction) {
  // Counts from 0, hence the - 1: CAT across from column 19 would end in column 21, outside the
  // grid.
  Cell last = CellOf(position.Column, position.Row, direction, static_cast<int>(position.Answer.size()) - 1);
  return Grid::Inside(position.Column, position.Row) && Grid::Inside(last.Column, last.Row);
}

// Across words have to be laid before down words: an across word is refused at any taken cell,
// even one with the same letter.
bool LetterMap::Fits(const Position& position, Direction direction) const {
  for (size_t k = 0; k < position.Answer.size(); ++k) {
    int16_t placed = at(CellOf(position.Column, position.Row, direction, static_cast<int>(k)));
    if (placed == kNone) continue;
    // Compared as an unsigned byte, as Lay stores it. Where char is signed, a letter 0xE9 would be
    // -23 and would not match the stored 233.
    if (direction == Direction::Across || placed != static_cast<uint8_t>(position.Answer[k])) return false;
  }
  return true;
}

void LetterMap::Lay(const Position& position, Direction direction) {
  for (size_t k = 0; k < position.Answer.size(); ++k) {
    at(CellOf(position.Column, position.Row, direction, static_cast<int>(k))) = static_cast<uint8_t>(
        position.Answer[k]);
  }
}

namespace {

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

void Entries(std::string& out, std::span<const PuzzleWord* const> words, StatusLines status) {
  for (const PuzzleWord* w : words) {
    Line(out, std::to_string(w->Column) + "," + std::to_string(w->Row) + " " + text::UpperCase(w->Answer));
    Line(out, w->Clue);
    // ParseStatus reads both the blank and the empty line as open.
    Line(out, status == StatusLines::Blank ? " " : w->Solved ? "*" : "");
  }
}

// The pointers go into the list itself, so it must outlive them and stay unchanged while they are
// used.
std::vector<const PuzzleWord*> InOrder(const WordList& list) {
  std::vector<const PuzzleWord*> words;
  for (const PuzzleWord& w : list) words.push_back(&w);
  return words;
}

}  // namespace

std::string FormatPuzzle(const Puzzle& puzzle, std::span<const PuzzleWord* const> across,
                         std::span<const PuzzleWord* const> down, StatusLines status) {
  std::string out;
  Line(out, puzzle.Title);
  Line(out, std::to_string(puzzle.Columns));
  Line(out, std::to_string(puzzle.Rows));
  Line(out, puzzle.Author);
  Line(out, kAcrossHeader);
  Entries(out, across, status);
  Line(out, kDownHeader);
  Entries(out, down, status);
  Line(out, kEndLine);
  return out;
}

std::string FormatPuzzle(const Puzzle& puzzle) {
  return FormatPuzzle(puzzle, InOrder(puzzle.Across), InOrder(puzzle.Down), StatusLines::Progress);
}

}  // namespace zw::puzzle
