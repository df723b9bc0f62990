// The puzzle model shared by the game and the puzzle maker: words, the
// ordered word lists and the grid.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zw::puzzle {

constexpr int kMaxGrid = 20;
constexpr uint8_t kBlock = 219;   // no word covers the cell
constexpr uint8_t kOpen = '_';    // an unrevealed letter of an across word (the maker: an empty square)
constexpr uint8_t kDownOnly = '*';  // only unsolved down words cover it; drawn like a block

struct PuzzleWord {
  uint8_t column = 0;  // of the first letter, from 1
  uint8_t row = 0;
  std::string answer;  // at most 25
  std::string clue;    // at most 75
  bool solved = false;
};

// Words ordered by start position, row first, then column; at most one word
// per start.
class WordList {
 public:
  size_t count() const { return words_.size(); }
  bool empty() const { return words_.empty(); }
  PuzzleWord& at(size_t index) { return words_[index]; }
  const PuzzleWord& at(size_t index) const { return words_[index]; }
  // False (and the list unchanged) when a word with that start is there already.
  bool Insert(PuzzleWord word);
  PuzzleWord* Find(int column, int row);
  const PuzzleWord* Find(int column, int row) const;
  void Clear() { words_.clear(); }
  auto begin() { return words_.begin(); }
  auto end() { return words_.end(); }
  auto begin() const { return words_.begin(); }
  auto end() const { return words_.end(); }

 private:
  std::vector<PuzzleWord> words_;
};

// Cells indexed (column, row), both from 1 to 20.
class Grid {
 public:
  Grid() { Fill(kBlock); }
  uint8_t& at(int column, int row) { return cells_[(row - 1) * kMaxGrid + (column - 1)]; }
  uint8_t at(int column, int row) const { return cells_[(row - 1) * kMaxGrid + (column - 1)]; }
  static bool Inside(int column, int row) {
    return column >= 1 && column <= kMaxGrid && row >= 1 && row <= kMaxGrid;
  }
  void Fill(uint8_t value) { cells_.fill(value); }

 private:
  std::array<uint8_t, kMaxGrid * kMaxGrid> cells_{};
};

struct Puzzle {
  std::string title;   // at most 80
  std::string author;  // at most 80
  int16_t columns = 0;
  int16_t rows = 0;
  WordList down;
  WordList across;
  Grid grid;
};

}  // namespace zw::puzzle
