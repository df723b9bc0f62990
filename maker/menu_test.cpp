/*
 * Plays scripted keys through InputLine, NewPuzzle, MainLoop and RunMaker and checks the puzzle,
 * the returned text and the screen. The script is queued in full before the call and must bring
 * the code to its own end, so each run of the main loop closes with a quit and a yes. keys.screens
 * keeps the screen as it stood at each read, so an index into it counts the reads so far, and Row
 * shows the final screen.
 */
#include <gtest/gtest.h>

#include "maker/console.h"
#include "maker/maker.h"
#include "maker/test_support.h"

namespace zw::maker {
namespace {

using testing::PuzzleOf;
using testing::TestMaker;

TEST(NewPuzzleTest, AsksUntilTheSizesFitAndFillsTheGrid) {
  TestMaker t;
  t.maker.puzzle = PuzzleOf({"AB"});
  t.maker.currentFileName = "OLD.PUZ";
  // Longer than the 60 characters kept. With the 31 of the prompt it comes to 101, which fills one
  // row and runs into a second.
  t.keys.Type(std::string(70, 't') + "\r");
  t.keys.Type("0\r21\rnone\r 5x\r");  // columns: three refusals, then 5
  t.keys.Type("20\r");                // rows
  t.keys.Type("Jo Maker\r");
  NewPuzzle(t.maker);
  ASSERT_TRUE(t.maker.puzzle);
  const puzzle::Puzzle& p = *t.maker.puzzle;
  EXPECT_EQ(p.title, std::string(60, 't'));
  EXPECT_EQ(p.author, "Jo Maker");
  EXPECT_EQ(p.columns, 5);
  EXPECT_EQ(p.rows, 20);
  EXPECT_TRUE(p.across.empty());
  for (int r = 1; r <= 20; ++r) {
    // Columns 6 to 20 lie outside the puzzle and must still be blocks.
    for (int c = 1; c <= 20; ++c) EXPECT_EQ(p.grid.at(c, r), c <= 5 ? '_' : puzzle::kBlock) << c << "," << r;
  }
  EXPECT_EQ(t.maker.currentFileName, "OLD.PUZ");
  // the long title took two rows
  EXPECT_EQ(t.Row(3).substr(0, 23), "Number of columns: 0   ");
  EXPECT_EQ(t.Row(4).substr(0, 43), "Number of columns must be between 1 and 20 ");
  EXPECT_EQ(t.Row(6).substr(0, 43), "Number of columns must be between 1 and 20 ");
  // The three refused answers took rows 3 to 8, two each, and the accepted 5 took row 9.
  EXPECT_EQ(t.Row(10).substr(0, 20), "Number of rows: 20  ");
  EXPECT_EQ(t.Row(11).substr(0, 26), "Enter your name: Jo Maker ");
}

TEST(NewPuzzleTest, RowsAreCheckedToo) {
  TestMaker t;
  t.keys.Type("T\r1\r-2\r2.5\rA\r");
  NewPuzzle(t.maker);
  EXPECT_EQ(t.maker.puzzle->rows, 3);  // 2.5 rounds away from zero
  EXPECT_EQ(t.Row(4).substr(0, 40), "Number of rows must be between 1 and 20 ");
}

TEST(InputLineTest, EchoesEditsAndIgnoresWhatIsNoText) {
  TestMaker t;
  // "ab", a backspace and "c" leave "ac"; Escape, Tab and the Left key add nothing. Of the three
  // backspaces that follow, two empty the line and the third finds nothing to erase, so only "d"
  // remains.
  t.keys.Type("ab\bc\x1b\t");
  t.keys.Extended(platform::scan::kLeft);
  t.keys.Type("\b\b\bd\r");
  EXPECT_EQ(InputLine(t.maker), "d");
  EXPECT_EQ(t.Row(1).substr(0, 3), "d  ");
  EXPECT_EQ(t.screen.CursorRow(), 2);
}

TEST(InputLineTest, BackspaceReachesBackOverAWrappedLine) {
  TestMaker t;
  // From column 75, "123456" fills the row up to column 80 and "7" falls on row 2. The three
  // backspaces then remove 7, 6 and 5, crossing back to row 1.
  t.screen.MoveCursor(75, 1);
  t.keys.Type("1234567\b\b\b");
  t.keys.Type("\r");
  EXPECT_EQ(InputLine(t.maker), "1234");
  EXPECT_EQ(t.Row(1).substr(74, 5), "1234 ");
  EXPECT_EQ(t.Row(2).substr(0, 3), "   ");
}

TEST(InputLineTest, TakesAt255Characters) {
  TestMaker t;
  t.keys.Type(std::string(300, 'x') + "\r");
  // The 45 characters past the limit are dropped, and Enter still ends the line.
  EXPECT_EQ(InputLine(t.maker).size(), 255u);
}

struct MainLoopTest : ::testing::Test {
  TestMaker t;
  int Drawn() {
    // reads of a menu key: the main screen without the quit question
    int n = 0;
    for (const auto& s : t.keys.screens) {
      // Column 30 is index 29. The quit question is written over the main screen in row 25, so a
      // blank row there tells the two apart.
      n += s.RowText(0).find("Zarnword Assistant") == 29 && s.RowText(24) == std::string(80, ' ');
    }
    return n;
  }
};

TEST_F(MainLoopTest, DrawsTheMenu) {
  t.keys.Type("qy");
  MainLoop(t.maker);
  // The screen when "q" was read; the next one, when "y" was read, holds the quit question.
  const platform::VideoMemory& menu = t.keys.screens[0];
  EXPECT_EQ(menu.at(29, 0).attr, 14);
  struct Item {
    int row;
    const char* text;
    uint8_t attr;
  };
  for (Item item : {Item{2, "(N)ew Puzzle", 9}, Item{3, "(L)oad Puzzle", 9}, Item{4, "(G)rid Edit", 9},
                    Item{5, "(C)lue edit", 9}, Item{7, "(S)ave", 10}, Item{9, "(Q)uit", 11}}) {
    EXPECT_EQ(menu.RowText(item.row - 1).substr(62, std::string(item.text).size()), item.text);
    EXPECT_EQ(menu.at(62, item.row - 1).attr, item.attr);
  }
  EXPECT_EQ(menu.RowText(2).substr(0, 62), std::string(62, ' '));  // no puzzle, no grid
  EXPECT_EQ(t.keys.screens[1].RowText(24).substr(0, 60),
            "Are you sure you want to abandon any changes & exit? (y/N): ");
  EXPECT_EQ(t.keys.screens[1].at(0, 24).attr, 14);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.Row(r), std::string(80, ' ')) << r;  // cleared on the way out
}

TEST_F(MainLoopTest, IgnoresGridCommandsWithoutAGridAndExtendedKeys) {
  t.keys.Type("gcsx");
  t.keys.Extended(platform::scan::kHome);  // 71, "G"
  t.keys.Extended(platform::scan::kDel);   // 83, "S"
  t.keys.Extended(platform::scan::kPgDn);  // 81, "Q"
  t.keys.Type("Qy");
  MainLoop(t.maker);
  EXPECT_EQ(t.keys.left(), 0u);
  EXPECT_FALSE(t.maker.puzzle);
  // An extended key counts as two reads. Four letters and three extended keys make 10, so "Q" is
  // read at index 10 and "y", with the question showing, at 11.
  EXPECT_EQ(t.keys.screens[11].RowText(24).substr(0, 12), "Are you sure");
}

TEST_F(MainLoopTest, APuzzleWithoutColumnsIsNeitherDrawnNorEdited) {
  t.maker.puzzle = PuzzleOf({"AB"});
  t.maker.puzzle->columns = 0;
  t.keys.Type("gcsqy");
  MainLoop(t.maker);
  EXPECT_EQ(t.keys.screens[0].RowText(2).substr(0, 62), std::string(62, ' '));
  // The three ignored keys and "q" take indexes 0 to 3, so "y" is read at 4.
  EXPECT_EQ(t.keys.screens[4].RowText(24).substr(0, 12), "Are you sure");
}

TEST_F(MainLoopTest, OnlyYesQuits) {
  t.keys.Type("q\rqn");
  t.keys.Type("q");
  t.keys.Extended(platform::scan::kUp);
  t.keys.Type("qY");
  MainLoop(t.maker);
  EXPECT_EQ(t.keys.left(), 0u);
  // Enter, "n" and the Up key each refuse, giving three redraws on top of the first screen.
  EXPECT_EQ(Drawn(), 4);  // the menu again after each answer but the last
}

TEST_F(MainLoopTest, RunsTheCommandsOnTheGrid) {
  t.keys.Type(
      "n"
      "Tiny\r"
      "2\r"
      "1\r"
      "Me\r");  // new puzzle, 2 by 1
  t.keys.Type(
      "g"
      "ab\x1b");  // grid edit
  t.keys.Type(
      "c"
      "\rfirst\r\x1b");  // clue edit
  t.keys.Type("qy");
  MainLoop(t.maker);
  ASSERT_TRUE(t.maker.puzzle);
  EXPECT_EQ(t.maker.puzzle->across.Find(1, 1)->clue, "first");
  // The letters were typed in lower case and are stored as capitals.
  EXPECT_EQ(t.maker.puzzle->across.Find(1, 1)->answer, "AB");
  // the main screen before the quit shows the puzzle
  const platform::VideoMemory& last = t.keys.screens[t.keys.screens.size() - 2];
  // The last two reads are "q" and "y", so the second from the end is the main screen.
  EXPECT_EQ(last.RowText(1).substr(0, 8), "  Tiny  ");
  EXPECT_EQ(last.RowText(3).substr(0, 7),
            "\xB3"
            "A \xB3"
            "B \xB3");
}

TEST(RunMakerTest, AMissingFileGivesNoMessageAndNoGrid) {
  TestMaker t;
  t.keys.Type("qy");
  EXPECT_EQ(RunMaker(t.maker, {"/nonexistent/NOFILE.PUZ"}), 0);
  EXPECT_FALSE(t.maker.puzzle);
  // Just the reads of "q" and "y".
  EXPECT_EQ(t.keys.screens.size(), 2u);  // no message box waited for a key
  EXPECT_TRUE(t.maker.currentFileName.empty());
}

}  // namespace
}  // namespace zw::maker
