// Laying a list of answers out on a grid, the way the door's own word games
// are made: words that cross each other here and there on a sparse grid.
// Pure: no clock and no file; the same request gives the same layout.
//
// Every layout keeps three rules, whatever the words:
//   - every run of two or more letters, across or down, is exactly one of
//     the words laid (two words side by side never make a word of their own);
//   - every word laid crosses at least one other (a word laid around letters
//     already on the grid crosses one of them or a word laid with it);
//   - on an empty grid the words are one connected piece.
// Among the layouts it tries it keeps the one with the most words, then the
// most crossings, then the smallest area taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "puzzle/puzzle.h"

namespace zw::puzzle {

struct LayoutRequest {
  // Capitals A to Z, each of two letters at least and no longer than the
  // grid's longer side; no two alike. Others are left out.
  std::vector<std::string> Answers;
  int Columns = kMaxGrid;  // the grid the words may use, 1 to 20 each
  int Rows = kMaxGrid;
  // Letters already there (A to Z in either case), which the words may
  // cross but not change; any other byte is a free square.
  Grid Fixed;
  uint64_t Seed = 1;
  int Tries = 500;
  // Asked before every try after the first when set, instead of counting
  // Tries: a time budget belongs to the caller, who has a clock.
  std::function<bool()> KeepTrying;
};

struct PlacedWord {
  size_t Answer = 0;  // its index in the request
  Direction Along = Direction::Across;
  int Column = 1;  // its first letter, from 1
  int Row = 1;
};

struct Layout {
  std::vector<PlacedWord> Placed;  // in the order they were laid
  std::vector<size_t> LeftOut;     // indices of the answers not laid, in request order
  // Squares where a word laid crosses a word or a letter that lay there
  // before it: on an empty grid, the squares in an across and a down word.
  int Crossings = 0;
  int Tries = 0;  // layouts tried
  // The smallest rectangle that holds every letter, old and new (all 0
  // when there is none).
  int Left = 0, Top = 0, Right = 0, Bottom = 0;

  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
};

// A word alone crosses nothing, so a layout of fewer than two words on an
// empty grid lays none.
Layout LayOut(const LayoutRequest& request);

// A small deterministic generator (splitmix64): the same seed gives the same
// numbers on every machine and library, which the standard's distributions
// do not promise.
class LayoutRandom {
 public:
  explicit LayoutRandom(uint64_t seed) : State_(seed) {}
  uint64_t Next();
  // 0 to bound - 1; bound above 0.
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }

 private:
  uint64_t State_;
};

}  // namespace zw::puzzle
