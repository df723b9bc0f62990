/*
 * Checks the node table as finished text, down to the blanks, and the durations in it. Reports are
 * built by hand, so no node has to run.
 */
#include "door/node_table.h"

#include <gtest/gtest.h>

namespace zw::door {
namespace {

// Builds a report of a node that answered; a negative left stands for a call without a time to
// show.
platform::NodeReport Answered(std::string id, std::string caller, std::string doing, long left, long call) {
  platform::NodeReport r;
  r.Id = std::move(id);
  r.Answered = true;
  r.Status.Caller = std::move(caller);
  r.Status.Doing = std::move(doing);
  r.Status.SecondsLeft = left;
  r.Status.CallSeconds = call;
  return r;
}

// The silent node's id makes the first column 7 wide, though its row has no other columns. 3545
// seconds show as 59:05 and -1 as a dash.
TEST(NodeTable, OneLinePerNodeUnderAHeadingAsWideAsItsEntries) {
  platform::NodeReport silent;
  silent.Id = "12-4711";
  silent.Problem = "no answer in time";
  std::string table = FormatNodeTable({Answered("3", "JANE CALLER", "playing Small A (ZWPUZZLE.001)", 3545, 3725),
                                       Answered("7", "BOB", "chooser", -1, 5), silent});
  EXPECT_EQ(table,
            "   Node  Caller          Left  Doing                           Call\n"
            "      3  JANE CALLER    59:05  playing Small A (ZWPUZZLE.001)  1:02:05\n"
            "      7  BOB                -  chooser                         0:05\n"
            "12-4711  (no answer in time)\n");
}

// Of 40 caller bytes 30 stay: the Ä and 29 X. The Ä takes two bytes in UTF-8, so counting after
// the conversion would cut one X too many.
TEST(NodeTable, CallerAndDoingAreCutAndShownInUtf8) {
  std::string caller(40, 'X');
  caller[0] = '\x8E';  // Ä in code page 437
  std::string table = FormatNodeTable({Answered("1", caller, std::string(50, 'd'), 60, 60)});
  std::string line = table.substr(table.find('\n') + 1);
  EXPECT_EQ(line.substr(0, 9), "   1  \xC3\x84X");
  EXPECT_NE(line.find(std::string(29, 'X') + "  "), std::string::npos) << line;
  EXPECT_EQ(line.find(std::string(30, 'X')), std::string::npos) << "the caller cut to 30";
  EXPECT_NE(line.find(std::string(40, 'd') + "  1:00"), std::string::npos) << "the activity cut to 40";
}

// 3599 and 3600 lie on either side of the change to hours.
TEST(NodeTable, Durations) {
  struct Case {
    long Seconds;
    const char* Shown;
  } cases[] = {{0, "0:00"}, {65, "1:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {-4, "0:00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.Seconds), c.Shown);
}

}  // namespace
}  // namespace zw::door
