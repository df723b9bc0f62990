// Reading a puzzle file to play it or to check an upload, and the header
// the chooser lists.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/codec.h"
#include "puzzle/puzzle.h"

namespace zw::game {

struct Game;

// A puzzle file as ReadPuzzleFile read it: a visit to the play screen owns
// one, the upload check another.
struct LoadedPuzzle {
  puzzle::Puzzle Puzzle;
  bool AllSolved = false;  // every word was solved in the file: nothing is left to answer
  // The puzzle as it was read: a save tells from it which words the visit solved.
  puzzle::Puzzle AsRead;
};

// Reads a puzzle file; nothing (after showing why, when the file could be
// opened) when it cannot be played.
std::optional<LoadedPuzzle> ReadPuzzleFile(Game& game, std::string_view name);
// An uploaded file: the door's own format as ReadPuzzleFile reads it; a
// crossword of another program (.puz, ipuz, JPZ, Across Lite text, told by
// its content) converted, or refused with the reason in one line. Nothing is
// shown, so the upload can be stored before the caller is told anything.
struct UploadCheck {
  std::optional<LoadedPuzzle> Puzzle;
  std::string Refusal;      // empty when the file could not be opened at all
  bool DoorFormat = false;  // the door's own message, which waits for a key
};
UploadCheck CheckUpload(std::string_view name);
// What ReadPuzzleFile shows for a refused door puzzle, or the other
// format's reason on one line, which the upload's blank ends.
void ShowRefusal(Game& game, const UploadCheck& check);
// Lines 1 to 4 of a puzzle file, for the chooser; nothing when it cannot be read.
std::optional<puzzle::Header> ReadPuzzleHeader(std::string_view name);

}  // namespace zw::game
