/*
 * Runs a table of visits through MergeSolvedWords and compares the words marked afterwards. Make
 * turns short rows into the three puzzles of a visit, and Solved turns the merged one back into
 * strings, so a failed comparison prints which marks differ.
 */
#include "puzzle/merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zw::puzzle {
namespace {

struct Word {
  bool Across;
  int Column, Row;
  const char* Answer;
  bool Solved;
};

// Title, size and clue are the same in every puzzle, so the inputs differ only in their words.
// Insert's result is ignored: a second row with the same direction and start would be dropped
// without notice.
Puzzle Make(const std::vector<Word>& words) {
  Puzzle p;
  p.Title = "T";
  p.Columns = p.Rows = 5;
  for (const Word& w : words) {
    PuzzleWord word;
    word.Column = static_cast<uint8_t>(w.Column);
    word.Row = static_cast<uint8_t>(w.Row);
    word.Answer = w.Answer;
    word.Clue = "clue";
    word.Solved = w.Solved;
    (w.Across ? p.Across : p.Down).Insert(word);
  }
  return p;
}

// The solved marks of a puzzle, across words first, as "A1,1" / "D1,1".
std::vector<std::string> Solved(const Puzzle& p) {
  std::vector<std::string> out;
  // Within a list the words come row first, so a start at 4,1 is listed before one at 1,3. The
  // expected lists have to follow that order.
  for (const auto* list : {&p.Across, &p.Down}) {
    for (const PuzzleWord& w : *list) {
      if (w.Solved)
        out.push_back((list == &p.Across ? "A" : "D") + std::to_string(w.Column) + "," + std::to_string(w.Row));
    }
  }
  return out;
}

TEST(MergeSolvedWords, MarksWhatThisVisitSolvedInTheFileAsItIsNow) {
  struct Case {
    const char* What;
    std::vector<Word> AsRead, Played, OnDisk;
    std::vector<std::string> Solved;
  };
  // In the first case the down word is unsolved in Played and so skipped, which leaves its mark on
  // disk alone, while the across word is new to this visit and gets marked.
  const Case cases[] = {
      {"another caller's word stays, this caller's is added",
       {{true, 1, 1, "CAT", false}, {false, 1, 1, "COW", false}},
       {{true, 1, 1, "CAT", true}, {false, 1, 1, "COW", false}},
       {{true, 1, 1, "CAT", false}, {false, 1, 1, "COW", true}},
       {"A1,1", "D1,1"}},
      {"the answer in the file in small letters is the same word",
       {{true, 1, 1, "cat", false}},
       {{true, 1, 1, "cat", true}},
       {{true, 1, 1, "cat", false}},
       {"A1,1"}},
      {"the sysop gave the place another answer",
       {{true, 1, 1, "CAT", false}},
       {{true, 1, 1, "CAT", true}},
       {{true, 1, 1, "COT", false}},
       {}},
      {"the sysop moved the word",
       {{true, 1, 1, "CAT", false}},
       {{true, 1, 1, "CAT", true}},
       {{true, 2, 1, "CAT", false}},
       {}},
      {"the sysop removed the word",
       {{true, 1, 1, "CAT", false}, {true, 1, 3, "EYE", false}},
       {{true, 1, 1, "CAT", true}, {true, 1, 3, "EYE", true}},
       {{true, 1, 3, "EYE", false}},
       {"A1,3"}},
      {"a word across is not the down word with the same start and answer",
       {{true, 1, 1, "CAT", false}},
       {{true, 1, 1, "CAT", true}},
       {{false, 1, 1, "CAT", false}},
       {}},
      {"the sysop took away a mark the visit found: it stays away",
       {{true, 1, 1, "CAT", true}, {false, 1, 1, "COW", false}},
       {{true, 1, 1, "CAT", true}, {false, 1, 1, "COW", true}},
       {{true, 1, 1, "CAT", false}, {false, 1, 1, "COW", false}},
       {"D1,1"}},
      {"a word solved in the file is never unmarked",
       {{true, 1, 1, "CAT", false}},
       {{true, 1, 1, "CAT", false}},
       {{true, 1, 1, "CAT", true}},
       {"A1,1"}},
  };
  for (const Case& c : cases) {
    Puzzle onDisk = Make(c.OnDisk);
    // Only onDisk gets this title; the other two keep "T", so a merge that copied the title from
    // either would fail below.
    onDisk.Title = "the sysop's title";
    MergeSolvedWords(onDisk, Make(c.AsRead), Make(c.Played));
    EXPECT_EQ(Solved(onDisk), c.Solved) << c.What;
    EXPECT_EQ(onDisk.Title, "the sysop's title") << c.What;
  }
}

}  // namespace
}  // namespace zw::puzzle
