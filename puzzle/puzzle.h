// The one puzzle model: what the game plays, what the maker edits, and what
// every file format reads into and writes from.
//
// A puzzle is a title, an author, a size (columns and rows, 1 to 20 in any
// puzzle a program accepts) and its words, across and down. A word is its
// first cell, its answer (one character a cell: an across word covers
// (column + k, row), a down word (column, row + k)), its clue and whether a
// caller has solved it. Nothing else is stored in a file: blocks are the
// cells no word covers.
//
// The grid is not what a file says but a program's view of the words:
//   the game's, what a caller sees: kBlock, kOpen for a hidden letter of an
//     across word, kDownOnly for a hidden letter only down words cover, or
//     the letter once a word through it is solved;
//   the maker's, what is being edited: kBlock, kOpen for an empty square, or
//     a letter.
// Each program's reader builds its view as it reads the words. A reader of
// another format fills title, author, size and the two lists, and leaves the
// grid as blocks; the door's text of it (FormatPuzzle, puzzle/codec.h) read
// back by either program's reader gives that program's view.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zw::puzzle {

constexpr int kMaxGrid = 20;
constexpr uint8_t kBlock = 219;     // no word covers the cell
constexpr uint8_t kOpen = '_';      // a hidden letter of an across word (the maker: an empty square)
constexpr uint8_t kDownOnly = '*';  // only unsolved down words cover it; drawn like a block

// What the readers keep of a longer answer or clue. The title and author
// are cut by each program's reader: the game keeps 80, the maker 60.
constexpr size_t kAnswerLength = 25;
constexpr size_t kClueLength = 75;

enum class Direction { Across, Down };

struct PuzzleWord {
  uint8_t Column = 0;  // of the first letter, from 1
  uint8_t Row = 0;
  std::string Answer;  // at most kAnswerLength; capitals in every file the programs write
  std::string Clue;    // at most kClueLength
  bool Solved = false;
};

// Words ordered by start position, row first, then column; at most one word
// per start.
class WordList {
 public:
  size_t count() const { return Words_.size(); }
  bool empty() const { return Words_.empty(); }
  PuzzleWord& at(size_t index) { return Words_[index]; }
  const PuzzleWord& at(size_t index) const { return Words_[index]; }
  // False (and the list unchanged) when a word with that start is there already.
  bool Insert(PuzzleWord word);
  PuzzleWord* Find(int column, int row);
  const PuzzleWord* Find(int column, int row) const;
  void Clear() { Words_.clear(); }
  auto begin() { return Words_.begin(); }
  auto end() { return Words_.end(); }
  auto begin() const { return Words_.begin(); }
  auto end() const { return Words_.end(); }

 private:
  std::vector<PuzzleWord> Words_;
};

// Cells indexed (column, row), both from 1 to 20.
class Grid {
 public:
  Grid() { Fill(kBlock); }
  uint8_t& at(int column, int row) { return Cells_[(row - 1) * kMaxGrid + (column - 1)]; }
  uint8_t at(int column, int row) const { return Cells_[(row - 1) * kMaxGrid + (column - 1)]; }
  static bool Inside(int column, int row) { return column >= 1 && column <= kMaxGrid && row >= 1 && row <= kMaxGrid; }
  void Fill(uint8_t value) { Cells_.fill(value); }

 private:
  std::array<uint8_t, kMaxGrid * kMaxGrid> Cells_{};
};

struct Puzzle {
  std::string Title;
  std::string Author;
  int16_t Columns = 0;
  int16_t Rows = 0;
  WordList Down;
  WordList Across;
  puzzle::Grid Grid;  // every cell a block at first

  WordList& words(Direction direction) { return direction == Direction::Across ? Across : Down; }
  const WordList& words(Direction direction) const { return direction == Direction::Across ? Across : Down; }
};

// The cell of letter k of a word that starts at (column, row).
struct Cell {
  int Column = 1;
  int Row = 1;
  bool operator==(const Cell&) const = default;
};
inline Cell CellOf(int column, int row, Direction direction, int k) {
  return direction == Direction::Across ? Cell{column + k, row} : Cell{column, row + k};
}

bool EveryWordSolved(const Puzzle& puzzle);
// A puzzle that came from elsewhere (an upload, an import, a league) made
// ready for every caller: each word unsolved, and control bytes in its text
// (an escape sequence would act on other callers' terminals) as points.
void MakeFreshForCallers(Puzzle& puzzle);

}  // namespace zw::puzzle
