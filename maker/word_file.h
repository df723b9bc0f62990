// A sysop's list of words to lay out: one word a line with its clue, the
// clue after a tab, or after the first blank when the line has no tab.
//
//   CAT	Feline friend
//   OWL Night bird (3)
//
// Lines of blanks only are skipped. The file may be UTF-8 or Windows-1252;
// words are taken in capitals, an accented letter as its base letter, and
// clues in code page 437 as an import takes them. Pure: bytes in.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zw::maker {

struct WordEntry {
  std::string Answer;  // A to Z
  std::string Clue;    // code page 437, at most the door's 75 characters
  int Line = 0;
};

struct WordFile {
  std::vector<WordEntry> Words;
  // One line for each line that is not a word: "line 4: ..." with the reason.
  std::vector<std::string> Refusals;
};

// longest: the most letters a word may have, the grid's longer side.
WordFile ParseWordFile(std::string_view bytes, int longest);

}  // namespace zw::maker
