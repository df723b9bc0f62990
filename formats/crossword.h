// A published crossword as the formats hold it, before it becomes a door
// puzzle: the grid with its solution, and the clues tied to the squares
// their words start on. Text is UTF-8, as the file gave it (markup reduced).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "puzzle/puzzle.h"

namespace zw::formats {

enum class Direction { Across, Down };

// Bounds no crossword the door plays comes near: a 20 by 20 grid holds at
// most 400 words. A reader refuses a file past one before it walks what the
// file lists, so no file costs more than its bytes warrant, nor more than
// these allow.
inline constexpr int kMaxSide = puzzle::kMaxGrid;  // the door's grid, each way
inline constexpr size_t kMaxWords = 1000;
inline constexpr size_t kMaxClues = 1000;

struct Square {
  enum Type { Letter, Block, Void };
  Type Kind = Block;
  // The letters of a Letter square; several in a rebus square, none when
  // the file gives no solution for it.
  std::string Solution;
  // A barred grid's bars on the square's left and top edges: the word
  // across, or down, ends before it.
  bool BarLeft = false;
  bool BarTop = false;
};

struct Clue {
  formats::Direction Direction = formats::Direction::Across;
  int Number = 0;  // as published, for messages; 0 when it has none
  // The square the word starts on, from 1; 0 when the file ties the clue to
  // nothing (the mapping then refuses it).
  int Column = 0, Row = 0;
  std::string Text;
  int Length = 0;  // the squares the file gives the word; 0 when it does not say
};

struct Crossword {
  std::string Title, Author, Copyright;
  int Width = 0, Height = 0;
  std::vector<Square> Squares;  // row by row
  std::vector<Clue> Clues;

  const Square& at(int column, int row) const { return Squares[(row - 1) * Width + (column - 1)]; }
  Square& at(int column, int row) { return Squares[(row - 1) * Width + (column - 1)]; }
  bool IsLetter(int column, int row) const {
    return column >= 1 && row >= 1 && column <= Width && row <= Height && at(column, row).Kind == Square::Letter;
  }
  // A letter square whose word goes on into the next square that way: a
  // letter square too, with no bar between them.
  bool Joins(int column, int row, formats::Direction direction) const;
  bool HasBars() const;
  // A bar on a square's right or bottom edge is the next square's left or
  // top one; past the grid's edge there is none.
  void BarRight(int column, int row) {
    if (column < Width) at(column + 1, row).BarLeft = true;
  }
  void BarBelow(int column, int row) {
    if (row < Height) at(column, row + 1).BarTop = true;
  }
};

// A word of the grid: a run of two or more letter squares that no bar divides.
struct Slot {
  int Number = 0;
  formats::Direction Direction = formats::Direction::Across;
  int Column = 0, Row = 0, Length = 0;
};

// The grid's words numbered as every crossword numbers them: squares that
// start a word, in reading order, counted from 1; across before down.
std::vector<Slot> NumberSlots(const Crossword& crossword);

// A reader's or writer's answer: the value, or why not, with warnings either
// way (lines a sysop reads).
template <typename T>
struct Outcome {
  T Value{};
  std::string Refusal;
  std::vector<std::string> Warnings;
  bool ok() const { return Refusal.empty(); }
};

template <typename T>
Outcome<T> Refuse(std::string why, std::vector<std::string> warnings = {}) {
  return {T{}, std::move(why), std::move(warnings)};
}

// The clue of each slot, for the writers; refused when a slot has none.
Outcome<std::vector<const Clue*>> ClueForEachSlot(const Crossword& crossword, const std::vector<Slot>& slots);

// "3,1", the door's way of naming a square (column, row).
std::string SquareName(int column, int row);
// "3,1", "3,1 and 5,2", "3,1, 4,1 and 5,2" (at most ten, then how many more).
std::string SquareList(const std::vector<std::pair<int, int>>& squares);
// "The grid is 21 by 21 squares; the door plays at most 20 by 20".
std::string SizeRefusal(int width, int height);
// "The file holds more clues than any crossword (1001)", for a count past
// its bound.
std::string CountRefusal(std::string_view what, size_t count);
// "This ipuz file holds an acrostic puzzle, not a crossword"; the kind as a
// caller may be shown it.
std::string OtherKindRefusal(std::string_view format, std::string_view kind);
std::string RebusRefusal(const std::vector<std::pair<int, int>>& squares);
std::string_view DirectionName(Direction direction);

}  // namespace zw::formats
