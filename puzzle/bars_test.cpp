#include "puzzle/bars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/words_test.h"

namespace zw::puzzle {
namespace {

using testing::WithWords;


// The bars drawn: "|" right of a square, "_" below it, as a list of "column,row" marks.
std::vector<std::string> Marks(const Puzzle& p) {
  Bars bars = FindBars(p);
  std::vector<std::string> out;
  for (int r = 1; r <= p.Rows; ++r) {
    for (int c = 1; c <= p.Columns; ++c) {
      if (bars.Right(c, r)) out.push_back(std::to_string(c) + "," + std::to_string(r) + "|");
      if (bars.Below(c, r)) out.push_back(std::to_string(c) + "," + std::to_string(r) + "_");
    }
  }
  EXPECT_EQ(bars.any(), !out.empty());
  return out;
}

TEST(Bars, WhereSquaresOfNoOneWordMeet) {
  struct Case {
    const char* What;
    int Columns, Rows;
    std::vector<std::string> Across, Down, Marks;
  };
  const Case cases[] = {
      // HI|GO over ANEW, O and W in no one down word
      {"a barred grid", 4, 2, {"1,1 HI", "3,1 GO", "1,2 ANEW"}, {"1,1 HA", "2,1 IN", "3,1 GE"}, {"2,1|", "4,1_"}},
      // C A T / U . E / E Y E: every meeting inside one word
      {"a crossword", 3, 3, {"1,1 CAT", "1,3 EYE"}, {"1,1 CUE", "3,1 TEE"}, {}},
      {"two down words side by side", 2, 2, {}, {"1,1 AB", "2,1 CD"}, {"1,1|", "1,2|"}},
      {"a word's end next to another's start", 5, 1, {"1,1 AB", "3,1 CDE"}, {}, {"2,1|"}},
      {"squares apart never", 5, 1, {"1,1 AB", "4,1 CD"}, {}, {}},
      {"a word running past the puzzle's size", 2, 1, {"1,1 ABC"}, {"2,1 B"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Marks(WithWords(c.Columns, c.Rows, c.Across, c.Down)), c.Marks) << c.What;
}

}  // namespace
}  // namespace zw::puzzle
