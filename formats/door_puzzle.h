// Between a published crossword and the door's puzzle: the only place that
// knows the door's puzzle model.
#pragma once
#include <string>
#include <string_view>

#include "formats/crossword.h"
#include "puzzle/puzzle.h"

namespace zw::formats {

// What the game keeps of a title or an author (the maker keeps 60 when it
// saves the puzzle again).
constexpr size_t kTitleLength = 80;

// A crossword as the door plays it: at most 20 by 20 squares; its words are
// the runs of two or more letters, answers in capitals, text in code page
// 437, every word unsolved. A one-letter run is no word: the door lists
// only words, and a published grid gives such a run no clue; its square
// stays in the word that crosses it. The grid is left as blocks, as the
// model asks of every format; the door's text of the result reads back
// through the game's reader with the same words and clues.
Outcome<puzzle::Puzzle> ToDoorPuzzle(const Crossword& crossword);

// The door's puzzle as a published crossword, for the writers: its words
// must be the runs of its grid, since the formats number runs, not words.
// One-letter words are left out.
Outcome<Crossword> FromDoorPuzzle(const puzzle::Puzzle& puzzle);

// The door's own format, with the game's reader and its messages.
Outcome<puzzle::Puzzle> ReadDoorPuzzle(std::string_view bytes);
// Why the game's reader refuses the bytes, in a sysop's words with the line
// ("line 6: no "column,row answer" where a word belongs"); empty when no
// line is to blame.
std::string WhyNoDoorPuzzle(std::string_view bytes);
std::string WriteDoorPuzzle(const puzzle::Puzzle& puzzle);

// Cut at the last blank that keeps it within limit (at limit when there is
// none), blanks at the end dropped.
std::string CutAtWord(std::string_view text, size_t limit);

}  // namespace zw::formats
