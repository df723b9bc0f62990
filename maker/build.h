// Puzzles laid out from a word list (puzzle/layout.h): the sysop's command
//
//   zarnasst build WORDS-FILE [--size WxH] [--seed N] [--tries N | --time MS]
//                  [--title T] [--to DOOR-DIRECTORY]
//
// and the grid editor's command that lays a word file out around the
// letters already there.
#pragma once
#include <string>
#include <vector>

#include "maker/import_export.h"
#include "maker/word_file.h"
#include "puzzle/layout.h"
#include "puzzle/puzzle.h"

namespace zw::maker {

void Build(const std::vector<std::string>& args, CommandOutput& out);

// "CAT, OWL": the words a layout placed or left out, for the sysop.
std::string NameList(const std::vector<std::string>& words);

// The laid words as a door puzzle of the layout's size (its bounds), every
// word unsolved with its clue.
puzzle::Puzzle PuzzleOfLayout(const puzzle::Layout& layout, const std::vector<WordEntry>& words);

// What the editor's layout did to the puzzle.
struct LaidAround {
  std::vector<std::string> Placed, LeftOut;
  std::vector<std::string> AlreadyThere;  // words of the file the grid holds already
  int Crossings = 0;
};
// Lays the words the grid does not hold yet around its letters (within the
// puzzle's size), and gives each new word, and each word already there
// without a clue, its clue from the file. The grid's other squares stay.
LaidAround LayOutAround(puzzle::Puzzle& puzzle, const std::vector<WordEntry>& words, uint64_t seed);

}  // namespace zw::maker
