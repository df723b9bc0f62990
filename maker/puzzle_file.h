// The maker's own reader and writer of puzzle files. Both are pure: lines in,
// a puzzle or the refused line out; a puzzle in, the file's bytes out.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "maker/maker.h"
#include "puzzle/codec.h"

namespace zw::maker {

enum class LoadError { kNone, kColumns, kRows, kLine };

struct LoadResult {
  puzzle::Puzzle Puzzle;  // what was read up to a refusal
  LoadError Error = LoadError::kNone;
  int Line = 0;  // lines read when a line was refused
};

// Title and author cut to 60, no clue required, the grid the words' letters
// as the file gives them.
LoadResult ParsePuzzleFile(text::LineSource& lines);
LoadResult ParsePuzzleFile(std::string_view text);

struct SaveText {
  std::string File;                   // CR LF line ends
  std::vector<std::string> Messages;  // the section lines and the missing clues, for the screen
};

// Brings the word lists up to date with the grid, as SyncWords does, and
// writes every run: across in reading order, then down column by column,
// each with a blank status line. A one-letter run without a clue is left
// out where its letter lies in a longer word the other way.
SaveText FormatPuzzleFile(puzzle::Puzzle& puzzle);

}  // namespace zw::maker
