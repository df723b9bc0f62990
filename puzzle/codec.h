// The door's puzzle file, both ways. Pure: lines in, the file's pieces out;
// a puzzle in, the file's bytes out. Which files a program accepts is its
// own reader's business, built on this: the game's in puzzle/reader.h, the
// maker's in maker/puzzle_file.h.
//
//   line 1   the title
//   line 2   columns       a number as ParseNumber reads it, rounded
//   line 3   rows
//   line 4   the author
//   line 5   the ACROSS header, not examined
//   across entries, then any line that starts with "-" (the DOWN header),
//   down entries, then any line that starts with "-" (the END line); nothing
//   after it is read.
// An entry is three lines: "column,row answer" (3,1 CAT), the clue, and the
// status: "*" solved; empty or starting with a blank open; anything else bad.
// Lines end at LF with an optional CR and are cut to 255 characters.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "puzzle/puzzle.h"
#include "text/lines.h"

namespace zw::puzzle {

// Lines of a text file, as text/lines.h splits them: a line ends at LF, a
// CR right before it is dropped, each is cut to 255 characters; past the end
// every line is empty.

inline constexpr std::string_view kAcrossHeader = "---------------------------------------------------- ACROSS";
inline constexpr std::string_view kDownHeader = "---------------------------------------------------- DOWN";
inline constexpr std::string_view kEndLine = "---------------------------------------------------- END";

// Lines 1 to 4, each whole.
struct Header {
  std::string Title;
  int16_t Columns = 0;
  int16_t Rows = 0;
  std::string Author;
};
inline constexpr int kColumnsLine = 2;
inline constexpr int kRowsLine = 3;

// Reads lines 1 to 4 and no more: enough for a list of puzzles.
Header ReadHeader(text::LineSource& lines);

// "3,1 CAT": the column is read from the text up to and including the first
// comma, the row from that comma over as many characters as the first
// blank's place, the answer is everything after the first blank (blanks
// included). A line without comma or blank reads as column 0 or an empty
// answer, which no reader accepts.
struct Position {
  int Column = 0;
  int Row = 0;
  std::string Answer;
};
Position ParsePosition(std::string_view line);

enum class Status { Open, Solved, Bad };
Status ParseStatus(std::string_view line);

struct Entry {
  puzzle::Direction Direction = puzzle::Direction::Across;
  puzzle::Position Position;
  std::string Clue;  // the whole line
  puzzle::Status Status = puzzle::Status::Open;
  int Line = 0;  // of the position line; the clue and the status follow it

  int statusLine() const { return Line + 2; }
};

// The word an entry names, its answer and clue cut to what a word keeps.
PuzzleWord WordOf(const Entry& entry);

// The entries of a file one by one, so a reader stops reading where it
// refuses one.
class PuzzleParser {
 public:
  // Reads the header and the ACROSS header line.
  explicit PuzzleParser(text::LineSource& lines);
  const Header& header() const { return Header_; }
  // The next entry, across ones first; nothing once the end line is read.
  // An empty position line (as every line past the end of a file reads)
  // is the last entry given, so a file without its end line ends too.
  std::optional<Entry> Next();
  // The end line was read: every entry has been given.
  bool complete() const { return Complete_; }

 private:
  std::string Read();

  text::LineSource& Lines_;
  Header Header_;
  int Count_ = 0;
  std::string Pending_;  // the next position line
  Direction Direction_ = Direction::Across;
  bool Done_ = false;
  bool Complete_ = false;
};

// The last cell of the word lies inside the 20 by 20 grid too (the first is
// checked against the puzzle's own size by each reader).
bool FitsGrid(const Position& position, Direction direction);

// The letters words have laid so far, one a cell; any byte is a letter.
// Two across words may share no cell; a down word may cross any word whose
// letter there is the same byte.
class LetterMap {
 public:
  LetterMap() { Letters_.fill(kNone); }
  // The word must fit the grid.
  bool Fits(const Position& position, Direction direction) const;
  void Lay(const Position& position, Direction direction);

 private:
  // "none yet" lies outside the bytes: were NUL to mean none, acceptance
  // would hang on the order of the words.
  static constexpr int16_t kNone = -1;
  int16_t& at(Cell cell) { return Letters_[static_cast<size_t>((cell.Row - 1) * kMaxGrid + cell.Column - 1)]; }
  int16_t at(Cell cell) const { return Letters_[static_cast<size_t>((cell.Row - 1) * kMaxGrid + cell.Column - 1)]; }
  std::array<int16_t, kMaxGrid * kMaxGrid> Letters_;
};

// What a writer puts on each status line: the game keeps a caller's
// progress ("*" for a solved word, an empty line for an open one); the
// maker writes a single blank for every word.
enum class StatusLines { Progress, Blank };

// The file's bytes with the entries in the order given, CR LF line ends,
// answers in capitals.
std::string FormatPuzzle(const Puzzle& puzzle, std::span<const PuzzleWord* const> across,
                         std::span<const PuzzleWord* const> down, StatusLines status);
// The game's file: both lists in their order, the caller's progress kept.
std::string FormatPuzzle(const Puzzle& puzzle);

}  // namespace zw::puzzle
