/*
 * Writes player records as raw bytes, calls ShowHighScores and compares the two display files and
 * the screen with lines spelled out here. A view takes one key to leave the tables and one more
 * when a message comes first, but none when there is no record file. The tables last read stay in
 * the fixture's Game between calls, which the test with many views relies on. Inode numbers tell
 * there whether a display file was replaced or left alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "game/game.h"
#include "game/highscores.h"
#include "tests/support/game_fixture.h"
#include "tests/support/other_node.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

// Builds one 555-byte player record: the name's length in byte 0, the name from byte 1, right
// answers at 47, wrong answers at 49 and points at 51. Numbers are stored low byte first, so 1022
// right answers become 254 and 3. The other bytes stay zero, and the replaced stretch is as long
// as the name, so the size does not change.
std::string Raw(const std::string& name, int correct, int wrong, int32_t points) {
  std::string b(555, '\0');
  b[0] = static_cast<char>(name.size());
  b.replace(1, name.size(), name);
  b[47] = static_cast<char>(correct & 255);
  b[48] = static_cast<char>(correct >> 8);
  b[49] = static_cast<char>(wrong & 255);
  b[50] = static_cast<char>(wrong >> 8);
  // Shifting as unsigned gives the same four bytes for any sign; 123456789 is stored as 15 CD 5B
  // 07 in hex.
  for (int i = 0; i < 4; ++i) b[51 + i] = static_cast<char>((static_cast<uint32_t>(points) >> (8 * i)) & 255);
  return b;
}

std::string Blanks(size_t n) { return std::string(n, ' '); }

// Spelled out again because highscores.cpp keeps its headings in an unnamed namespace. A change of
// the text there has to be made here as well.
const std::string kHeading1 = "           Correct Guess Ratio                         Total Points   ";
const std::string kHeading2 = "    Name                       Ratio      Name                       Total   ";
const std::string kUnderline = "    ========================== =======    ========================== ========";
// The 77-column line for a rank that neither table fills, with the number set right in two
// columns.
std::string Dashes(int k) {
  return (k < 10 ? " " : "") + std::to_string(k) +
         ") -------------------------- -------    -------------------------- --------";
}

// Four callers with answers and one without, in an order that the tables change.
std::string FourCallers() {
  return Raw("Cy Cole", 0, 3, 0) + Raw("Ann Able", 2, 1, 40) + Raw("Dee Zero", 0, 0, 0) +
         Raw("Bob Best", 10, 0, 123456789) + Raw("Al Aardvark", 5, 0, 25);
}

// Al and Bob both have 100%, so the name decides between them; Ann has 2 of 3, or 66.67%. Cy's
// three wrong answers still rank him, whereas Dee, without any answer, appears in neither table.
// The ratio starts at column 32 and the points name at column 43.
std::vector<std::string> FourCallerLines() {
  std::vector<std::string> lines = {
      " 1) Al Aardvark" + Blanks(16) + "100.00%    " + "Bob Best" + Blanks(19) + "123456789",
      " 2) Bob Best" + Blanks(19) + "100.00%    " + "Ann Able" + Blanks(19) + "      40",
      " 3) Ann Able" + Blanks(19) + " 66.67%    " + "Al Aardvark" + Blanks(16) + "      25",
      " 4) Cy Cole" + Blanks(20) + "  0.00%    " + "Cy Cole" + Blanks(20) + "       0",
  };
  for (int k = 5; k <= 10; ++k) lines.push_back(Dashes(k));
  return lines;
}

TEST(HighScores, WritesBothDisplayFilesByteForByte) {
  GameFixture f;
  WriteFile("Zarnword.Usr", FourCallers());
  f.Type(" ");
  ShowHighScores(f.Game);
  EXPECT_TRUE(f.AllKeysTaken());
  const auto lines = FourCallerLines();
  EXPECT_EQ(lines[0].size(), 78u);  // nine digits of points push the line one past the column

  std::string asc = "                              ZARNWORD HIGH SCORES\r\n \r\n" + kHeading1 + "\r\n \r\n" +
                    kHeading2 + "\r\n" + kUnderline + "\r\n";
  for (const auto& l : lines) asc += l + "\r\n";
  EXPECT_EQ(ReadFile("ZarnHigh.asc"), asc);

  // The title has 20 characters and the bar two more, 22 in all; the indent is 40 - 22 / 2 = 29.
  const std::string box = Blanks(29);
  const std::string bar(22, '\xCD');
  std::string ans = box + "\x1b[32m\xC9" + bar + "\xBB\x1b[0;37m\r\n" + box +
                    "\x1b[0;32m\xBA \x1b[0;37mZarnword High Scores\x1b[0;32m \xBA\x1b[0;37m\r\n" + box +
                    "\x1b[0;32m\xC8" + bar + "\xBC\x1b[0;37m\r\n" + " \r\n\x1b[1;35m" + kHeading1 +
                    "\r\n \r\n\x1b[1;36m" + kHeading2 + "\r\n" + kUnderline + "\r\n\x1b[1;33m";
  for (const auto& l : lines) ans += l + "\r\n";
  ans += "\x1b[0;37;40m\r\n";
  EXPECT_EQ(ReadFile("Zarnhigh.ans"), ans);

  // The box takes rows 1 to 3, the headings rows 5 and 7, the underline row 8 and the ten ranks
  // rows 9 to 18. The screen's box title is shorter than the one in the file.
  EXPECT_NE(f.Row(2).find("High scores"), std::string::npos);
  EXPECT_EQ(f.Row(5).substr(0, 70), kHeading1);
  EXPECT_EQ(f.Row(9).substr(0, 78), lines[0]);
  EXPECT_EQ(f.Row(18).substr(0, 77), lines[9]);
  EXPECT_EQ(f.Row(20).substr(0, 21), "Hit a key to continue");
}

// The long name has 29 characters and is cut to 26, which leaves one blank before the ratio in its
// column. Dee's record is passed over, so ranks 2 to 10 are dashes.
TEST(HighScores, NoAnswersLeaveTheDashesAndLongNamesAreCut) {
  GameFixture f;
  WriteFile("Zarnword.Usr", Raw("Dee Zero", 0, 0, 0) + Raw("Bartholomew Longname-Smithers", 1, 0, 7));
  f.Type(" ");
  ShowHighScores(f.Game);
  std::string asc = ReadFile("ZarnHigh.asc");
  EXPECT_NE(asc.find("\r\n 1) Bartholomew Longname-Smith" + Blanks(1) + "100.00%    Bartholomew Longname-Smith" +
                     Blanks(1) + "       7\r\n"),
            std::string::npos)
      << asc;
  for (int k = 2; k <= 10; ++k) EXPECT_NE(asc.find("\r\n" + Dashes(k) + "\r\n"), std::string::npos) << k;
}

// Both ratios give the key 500000, and with the same name neither entry sorts before the other, so
// the second is dropped. The points 9 and 5 differ, so both stay in that table.
TEST(HighScores, EqualEntriesAreListedOnce) {
  GameFixture f;
  // The same caller twice (as two nodes may leave it): one ratio line, two points lines.
  WriteFile("Zarnword.Usr", Raw("Al", 1, 1, 5) + Raw("Al", 2, 2, 9));
  f.Type(" ");
  ShowHighScores(f.Game);
  std::string asc = ReadFile("ZarnHigh.asc");
  std::string first = " 1) Al" + Blanks(25) + " 50.00%    Al" + Blanks(25) + "       9";
  std::string second = Dashes(2) + "Al" + "       5";
  EXPECT_NE(asc.find("\r\n" + first + "\r\n" + second + "\r\n"), std::string::npos) << asc;
}

// Ten callers fill both tables before one more comes who ranks first only
// by his name: 1/1023 and 1/1022 are different ratios with one key
// (0.0978), and the points are equal.
TEST(HighScores, ALaterCallerTiedWithAFullTableIsPlacedByName) {
  GameFixture f;
  std::string records;
  for (int k = 0; k < 10; ++k) records += Raw("Bee " + std::to_string(k), 1, 1021, 5);
  // Al lies only about 0.96 ten-thousandths below the tenth ratio, within the 1.5 that
  // MayTakeRatio allows, so his name is read and puts him first, pushing out Bee 9. Zed passes the
  // same check but sorts after the tenth name. Low is about 3.8 below and has fewer points, so
  // neither table takes him.
  records += Raw("Al", 1, 1022, 5) + Raw("Zed", 1, 1022, 5) + Raw("Low", 1, 1025, 4);
  WriteFile("Zarnword.Usr", records);
  f.Type(" ");
  ShowHighScores(f.Game);
  std::string asc = ReadFile("ZarnHigh.asc");
  EXPECT_NE(asc.find("\r\n 1) Al" + Blanks(25) + "  0.10%    Al" + Blanks(25) + "       5\r\n"), std::string::npos)
      << asc;
  EXPECT_NE(asc.find("\r\n10) Bee 8" + Blanks(22) + "  0.10%    Bee 8" + Blanks(22) + "       5\r\n"),
            std::string::npos)
      << asc;
  EXPECT_EQ(asc.find("Bee 9"), std::string::npos);
  EXPECT_EQ(asc.find("Zed"), std::string::npos);
  EXPECT_EQ(asc.find("Low"), std::string::npos);
}

// With no records read, ShowHighScores leaves the display files alone and stops after the
// underline on row 8.
TEST(HighScores, WithoutARecordFileShowsHeadingsAndKeepsOldFiles) {
  GameFixture f;
  WriteFile("Zarnhigh.ans", "old ans");
  WriteFile("ZarnHigh.asc", "old asc");
  ShowHighScores(f.Game);  // returns without waiting: no key was typed
  EXPECT_EQ(ReadFile("Zarnhigh.ans"), "old ans");
  EXPECT_EQ(ReadFile("ZarnHigh.asc"), "old asc");
  EXPECT_EQ(f.Row(8).substr(0, 77), kUnderline);
  EXPECT_EQ(f.Row(9).find_first_not_of(' '), std::string::npos);
}

TEST(HighScores, DisplayFilesThatCannotBeWrittenAreReported) {
  GameFixture f;
  WriteFile("Zarnword.Usr", FourCallers());
  // A directory under the display file's name makes the write fail.
  mkdir("Zarnhigh.ans", 0755);
  // One key for the error message and one for the tables, which are shown all the same.
  f.Type("  ");
  ShowHighScores(f.Game);
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_NE(f.Sent().find("Error: Unable to open high score files. Hit a key to continue."), std::string::npos);
  EXPECT_EQ(f.Row(9).substr(0, 78), FourCallerLines()[0]);
}

TEST(HighScores, ANodeKeptWaitingKeepsTheOldFilesAndStillShowsTheTables) {
  GameFixture f;
  WriteFile("Zarnword.Usr", FourCallers());
  WriteFile("Zarnhigh.ans", "old ans");
  WriteFile("ZarnHigh.asc", "old asc");
  testing::OtherNodeHoldsLock other;
  // The first key answers the message about the busy files, the second leaves the tables.
  f.Type("  ");
  ShowHighScores(f.Game);
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_NE(f.Sent().find("The files are busy on another node: nothing could be saved this time."), std::string::npos);
  EXPECT_EQ(ReadFile("Zarnhigh.ans"), "old ans");
  EXPECT_EQ(ReadFile("ZarnHigh.asc"), "old asc");
  EXPECT_EQ(f.Row(9).substr(0, 78), FourCallerLines()[0]);
}

// Comparing contents would miss a file replaced by an equal one; its inode number shows it. A
// missing file gives 0.
ino_t InodeOf(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A view shows the tables in memory; the display files are written again
// only once a record has changed them (each write puts a new file in place).
TEST(HighScores, AFloodOfViewsOverManyRecordsLeavesTheFilesAlone) {
  GameFixture f;
  std::string records;
  // Every 150th caller has neither right nor wrong answers and is left out of the tables. Points
  // stay below 100000, which the leader further down relies on.
  for (int i = 0; i < 20000; ++i) records += Raw("Caller " + std::to_string(i), i % 50, i % 30, (i * 31) % 100000);
  WriteFile("Zarnword.Usr", records);
  f.Type(" ");
  ShowHighScores(f.Game);
  const std::string ans = ReadFile("Zarnhigh.ans"), asc = ReadFile("ZarnHigh.asc");
  const ino_t ansInode = InodeOf("Zarnhigh.ans"), ascInode = InodeOf("ZarnHigh.asc");
  // A view either finds the record file's stamp unchanged or reads the tables again and finds both
  // display files already equal; the inodes stay the same in both cases.
  for (int view = 0; view < 200; ++view) {
    f.Type(" ");
    ShowHighScores(f.Game);
  }
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_EQ(ReadFile("Zarnhigh.ans"), ans);
  EXPECT_EQ(ReadFile("ZarnHigh.asc"), asc);
  EXPECT_EQ(InodeOf("Zarnhigh.ans"), ansInode);
  EXPECT_EQ(InodeOf("ZarnHigh.asc"), ascInode);

  // Another node's write that leaves the tables as they were (a caller's
  // new day) changes nothing; one that changes them shows at the next view.
  platform::RecordFile file;
  ASSERT_EQ(file.Open("Zarnword.Usr", true), platform::RecordFile::OpenResult::Opened);
  const char day[] = {7, 0};
  // Bytes 41 and 42 of the thirteenth record lie after its short name and before the answer counts
  // at 47. The file's stamp may change, but the tables come out the same, so nothing is written.
  ASSERT_TRUE(file.WriteAt(555 * 12 + 41, day, 2));
  f.Type(" ");
  ShowHighScores(f.Game);
  EXPECT_EQ(InodeOf("ZarnHigh.asc"), ascInode);
  // All answers right ties with other callers at 100%, and "Abe" sorts before "Caller"; 999999
  // points beat everyone. He therefore leads both tables, in place of record 77.
  const std::string leader = Raw("Abe Leader", 60, 0, 999999);
  ASSERT_TRUE(file.WriteAt(555 * 77, leader.data(), leader.size()));
  file.Close();
  f.Type(" ");
  ShowHighScores(f.Game);
  EXPECT_NE(InodeOf("ZarnHigh.asc"), ascInode);
  EXPECT_NE(ReadFile("ZarnHigh.asc").find(" 1) Abe Leader"), std::string::npos);
  EXPECT_EQ(f.Row(9).substr(0, 14), " 1) Abe Leader");
}

}  // namespace
}  // namespace zw::game
