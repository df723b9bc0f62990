/*
 * Checks that credits survive being written and read back, and that totals come out right for a 3
 * by 3 puzzle. C builds a credit from short arguments and OnePuzzle the puzzle map, so a test
 * lists just the credits it is about and compares whole results.
 */
#include "league/credits.h"

#include <gtest/gtest.h>

#include "puzzle/codec.h"

namespace zw::league {
namespace {

const Address kOne{21, 1, 101, 0};

// CAT and EYE across, CUE and TEE down.
std::map<int, PuzzleEntry> OnePuzzle() {
  // Each word line gives column, row and answer, so "3,1 TEE" starts in column 3 of row 1. The
  // credits below must match these positions to count.
  std::string text =
      "Small one\r\n3\r\n3\r\nThe Sysop\r\n---------------------------------------------------- ACROSS\r\n"
      "1,1 CAT\r\nFeline\r\n\r\n1,3 EYE\r\nYou see with it\r\n\r\n"
      "---------------------------------------------------- DOWN\r\n"
      "1,1 CUE\r\nHint for an actor\r\n\r\n3,1 TEE\r\nGolf peg\r\n\r\n"
      "---------------------------------------------------- END\r\n";
  return {{1, {"Small one", text, 1, "ZWPUZZLE._01"}}};
}

// A direction other than 'A' gives Down, and the time is fixed because TotalScores does not read
// it.
Credit C(int puzzle, char direction, int column, int row, const char* answer, const char* player) {
  return {puzzle,
          direction == 'A' ? puzzle::Direction::Across : puzzle::Direction::Down,
          column,
          row,
          answer,
          player,
          "2026-12-01 20:15:07"};
}

TEST(Credits, LinesReadBackAndBrokenOnesAreSkipped) {
  std::string text = FormatCredit(C(1, 'A', 1, 1, "CAT", "Jane Caller")) +
                     FormatCredit(C(1295, 'D', 20, 3, "TEE", "B"));
  EXPECT_EQ(FormatCredit(C(1, 'A', 1, 1, "CAT", "Jane Caller")),
            "_01\tA\t1\t1\tCAT\tJane Caller\t2026-12-01 20:15:07\r\n");
  text += "_01\tX\t1\t1\tCAT\tJane\tT\r\n";      // no direction
  text += "_00\tA\t1\t1\tCAT\tJane\tT\r\n";      // no league puzzle
  text += "001\tA\t1\t1\tCAT\tJane\tT\r\n";      // the board's own puzzle
  text += "_01\tA\t1\t1\tCAT\tJane\r\n";         // a field short
  text += "_01\tA\t100\t1\tCAT\tJane\tT\r\n";    // no such column
  text += "_01\tA\t1\t1\tCAT\t\tT\r\n";          // nobody
  text += "_01\tA\t1\t3\tEYE\tJane\t2026-12-0";  // still being written
  CreditsRead read = ParseCredits(text);
  ASSERT_EQ(read.Credits.size(), 2u);
  // The six broken whole lines above and the last one without its line end: 6 + 1 = 7.
  EXPECT_EQ(read.Skipped, 7);
  EXPECT_EQ(read.Credits[1].Puzzle, 1295);
  EXPECT_EQ(read.Credits[1].Direction, puzzle::Direction::Down);
  EXPECT_EQ(read.Credits[1].Column, 20);
  EXPECT_EQ(read.Credits[0].Player, "Jane Caller");
}

TEST(Credits, EachWordCountsOnceForTheFirstCallerCredited) {
  std::vector<Credit> credits = {
      C(1, 'A', 1, 1, "CAT", "Jane Caller"),  C(1, 'A', 1, 1, "CAT", "Bob"),  // CAT was Jane's
      C(1, 'D', 3, 1, "TEE", "jane  caller"),                                 // the same player
      C(1, 'A', 1, 3, "EYX", "Bob"),                                          // no such word
      C(1, 'D', 2, 1, "CUE", "Bob"),                                          // not where it starts
      C(2, 'A', 1, 1, "CAT", "Bob"),                                          // a puzzle the board never got
      C(1, 'D', 1, 1, "cue", "Bob"),
  };
  std::vector<Score> got = TotalScores(credits, OnePuzzle(), kOne);
  // Bob keeps only "cue", 3 points for one word; Jane has CAT and TEE, 6 points for two, under one
  // spelling of her name. BOB comes first as the totals are kept in a map sorted by player.
  std::vector<Score> expected = {{kOne, "BOB", 1, 3, 1}, {kOne, "JANE CALLER", 1, 6, 2}};
  EXPECT_EQ(got, expected);
}

TEST(Credits, APlayersLeagueNameIsStable) {
  for (const std::string& name : std::vector<std::string>{"Jane Caller", "  jane   CALLER ", "Caf\x82 Owner",
                                                          "Tab\tName", std::string(70, 'x')}) {
    std::string once = LeaguePlayerName(name);
    // TotalScores groups by this name, so a name already in league form must not change when it
    // goes through again, or one player could become two.
    EXPECT_EQ(LeaguePlayerName(once), once) << name;
    EXPECT_LE(once.size(), kMaxPlayerLength);
  }
  EXPECT_EQ(LeaguePlayerName("  jane   CALLER "), "JANE CALLER");
}

}  // namespace
}  // namespace zw::league
