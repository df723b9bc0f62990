/*
 * Checks the numbers given to hand-written word lists, then the way back from a number to a list
 * index. Words are written as "column,row ANSWER", and the expected numbers stand in the order of
 * each list.
 */
#include "puzzle/numbering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/words_test.h"

namespace zw::puzzle {
namespace {

using testing::WithWords;


TEST(Numbering, EachStartGetsTheNextNumberRowByRow) {
  struct Case {
    const char* What;
    std::vector<std::string> Across, Down;
    std::vector<int> AcrossNumbers, DownNumbers;
  };
  // In "down before across in a row" the down word at 2,1 gets 1, and the start at 5,1 gets 2 in
  // both lists.
  const Case cases[] = {
      // C A T       1 across CAT, 1 down CUE, 2 down ARE, 3 down TEN; 4 across URN...
      // U R E
      // E N D
      {"a full square", {"1,1 CAT", "1,2 URE", "1,3 END"}, {"1,1 CUE", "2,1 ARN", "3,1 TED"}, {1, 4, 5}, {1, 2, 3}},
      {"a down word that starts alone", {"1,1 AB", "1,3 CD"}, {"4,2 XY"}, {1, 3}, {2}},
      {"down before across in a row", {"5,1 TOP"}, {"2,1 AT", "5,1 TEA"}, {2}, {1, 2}},
      {"one list empty", {}, {"3,3 NO", "1,5 ON"}, {}, {1, 2}},
      {"nothing", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    ClueNumbers numbers = NumberClues(WithWords(20, 20, c.Across, c.Down));
    EXPECT_EQ(numbers.Across, c.AcrossNumbers) << c.What;
    EXPECT_EQ(numbers.Down, c.DownNumbers) << c.What;
  }
}

TEST(Numbering, AWordIsFoundByItsNumberAndDirection) {
  ClueNumbers numbers = NumberClues(
      WithWords(20, 20, {"1,1 CAT", "1,2 URE", "1,3 END"}, {"1,1 CUE", "2,1 ARN", "3,1 TED"}));
  EXPECT_EQ(FindNumbered(numbers, Direction::Across, 1), 0u);
  // The across numbers are 1, 4, 5, so 5 is at index 2.
  EXPECT_EQ(FindNumbered(numbers, Direction::Across, 5), 2u);
  EXPECT_EQ(FindNumbered(numbers, Direction::Down, 3), 2u);
  EXPECT_EQ(FindNumbered(numbers, Direction::Down, 4), std::nullopt);  // 4 starts only an across word
  // 0 makes the search stop at the first entry, which differs; 99 runs to the end of the list.
  EXPECT_EQ(FindNumbered(numbers, Direction::Across, 0), std::nullopt);
  EXPECT_EQ(FindNumbered(numbers, Direction::Across, 99), std::nullopt);
}

}  // namespace
}  // namespace zw::puzzle
