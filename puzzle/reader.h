// The game's reader: which puzzle files the door plays (and accepts as an
// upload), and the grid a caller sees. Pure, so any caller (the door, the
// upload check, the fuzz target) shows its own message.
#pragma once
#include <string_view>

#include "puzzle/codec.h"
#include "puzzle/puzzle.h"

namespace zw::puzzle {

enum class PuzzleError {
  None,
  Invalid,  // the file's layout or a word's place is wrong
  AcrossClueMissing,
  DownClueMissing,
};

// The message the game shows for an error (empty for None).
std::string_view PuzzleErrorMessage(PuzzleError error);

struct ReadResult {
  PuzzleError Error = PuzzleError::None;
  // After an error, what was read up to it: never to be played.
  puzzle::Puzzle Puzzle;
  // Every word was marked solved in the file.
  bool AllSolved = true;
};

// Title and author cut to 80, a size of 1 to 20, every word starting inside
// that size and ending inside the grid, a clue for every word, and the
// crossing rule of LetterMap.
ReadResult ParsePuzzle(text::LineSource& lines);

}  // namespace zw::puzzle
