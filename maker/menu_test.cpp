/*
 * Runs the menu, the New Puzzle dialog and the line input on scripted keys and checks the puzzle
 * and the screen they leave. Each test queues its keys first, then calls the function, which runs
 * until the script has brought it to its end; a script that is too short makes the key read throw.
 * Keys.Screens gains a picture of the screen at each read, and an extended key takes two reads, so
 * indexes into it count reads rather than keys. Pictures count rows and columns from 0, while Row
 * and the cursor count from 1.
 */
#include <gtest/gtest.h>

#include "maker/console.h"
#include "maker/maker.h"
#include "maker/menu.h"
#include "maker/test_support.h"

namespace zw::maker {
namespace {

using testing::PuzzleOf;
using testing::TestMaker;

TEST(NewPuzzleTest, AsksUntilTheSizesFitAndFillsTheGrid) {
  TestMaker t;
  t.Maker.Puzzle = PuzzleOf({"AB"});
  t.Maker.CurrentFileName = "OLD.PUZ";
  // The prompt's 31 characters and these 70 make 101, more than one row of 80, so the later
  // questions stand one row lower.
  t.Keys.Type(std::string(70, 't') + "\r");
  t.Keys.Type("0\r21\rnone\r 5x\r");  // columns: three refusals, then 5
  t.Keys.Type("20\r");                // rows
  t.Keys.Type("Jo Maker\r");
  NewPuzzle(t.Maker);
  ASSERT_TRUE(t.Maker.Puzzle);
  const puzzle::Puzzle& p = *t.Maker.Puzzle;
  EXPECT_EQ(p.Title, std::string(60, 't'));
  EXPECT_EQ(p.Author, "Jo Maker");
  EXPECT_EQ(p.Columns, 5);
  EXPECT_EQ(p.Rows, 20);
  EXPECT_TRUE(p.Across.empty());
  for (int r = 1; r <= 20; ++r) {
    // Squares right of column 5 must still be blocks, though the grid has room for 20 columns.
    for (int c = 1; c <= 20; ++c) EXPECT_EQ(p.Grid.at(c, r), c <= 5 ? '_' : puzzle::kBlock) << c << "," << r;
  }
  EXPECT_EQ(t.Maker.CurrentFileName, "OLD.PUZ");
  // the long title took two rows
  EXPECT_EQ(t.Row(3).substr(0, 23), "Number of columns: 0   ");
  // Each refused answer takes two rows, the question and the refusal: 0, 21 and none fill rows 3
  // to 8, " 5x" is typed on row 9, and the question for rows lands on row 10.
  EXPECT_EQ(t.Row(4).substr(0, 43), "Number of columns must be between 1 and 20 ");
  EXPECT_EQ(t.Row(6).substr(0, 43), "Number of columns must be between 1 and 20 ");
  EXPECT_EQ(t.Row(10).substr(0, 20), "Number of rows: 20  ");
  EXPECT_EQ(t.Row(11).substr(0, 26), "Enter your name: Jo Maker ");
}

TEST(NewPuzzleTest, RowsAreCheckedToo) {
  TestMaker t;
  // Title T, 1 column, then -2 refused and 2.5 taken as the rows, and A as the author.
  t.Keys.Type("T\r1\r-2\r2.5\rA\r");
  NewPuzzle(t.Maker);
  EXPECT_EQ(t.Maker.Puzzle->Rows, 3);  // 2.5 rounds away from zero
  EXPECT_EQ(t.Row(4).substr(0, 40), "Number of rows must be between 1 and 20 ");
}

TEST(InputLineTest, EchoesEditsAndIgnoresWhatIsNoText) {
  TestMaker t;
  // The first backspace leaves "ac"; Escape, Tab and the Left key add nothing. Of the three later
  // backspaces two empty the line and the third finds nothing to remove, so "d" stands alone.
  t.Keys.Type("ab\bc\x1b\t");
  t.Keys.Extended(platform::scan::kLeft);
  t.Keys.Type("\b\b\bd\r");
  EXPECT_EQ(InputLine(t.Maker), "d");
  EXPECT_EQ(t.Row(1).substr(0, 3), "d  ");
  EXPECT_EQ(t.Screen.CursorRow(), 2);
}

TEST(InputLineTest, BackspaceReachesBackOverAWrappedLine) {
  TestMaker t;
  t.Screen.MoveCursor(75, 1);
  // Six characters fill columns 75 to 80 and the 7 wraps to row 2. Taking back 7, 6 and 5 must
  // blank squares on both rows.
  t.Keys.Type("1234567\b\b\b");
  t.Keys.Type("\r");
  EXPECT_EQ(InputLine(t.Maker), "1234");
  EXPECT_EQ(t.Row(1).substr(74, 5), "1234 ");
  EXPECT_EQ(t.Row(2).substr(0, 3), "   ");
}

TEST(InputLineTest, TakesAt255Characters) {
  TestMaker t;
  // The last 45 characters are dropped, and Enter still ends the line.
  t.Keys.Type(std::string(300, 'x') + "\r");
  EXPECT_EQ(InputLine(t.Maker).size(), 255u);
}

struct MainLoopTest : ::testing::Test {
  TestMaker T;
  // Counts the reads made while the bare menu was showing; a question on the bottom row rules a
  // picture out.
  int Drawn() {
    // reads of a menu key: the main screen without the quit question
    int n = 0;
    for (const auto& s : T.Keys.Screens) {
      n += s.RowText(0).find("Zarnword Assistant") == 29 && s.RowText(24) == std::string(80, ' ');
    }
    return n;
  }
};

TEST_F(MainLoopTest, DrawsTheMenu) {
  T.Keys.Type("qy");
  MainLoop(T.Maker);
  const platform::VideoMemory& menu = T.Keys.Screens[0];
  EXPECT_EQ(menu.at(29, 0).Attr, 14);
  struct Item {
    int Row;
    const char* Text;
    uint8_t Attr;
  };
  for (Item item : {Item{2, "(N)ew Puzzle", 9}, Item{3, "(L)oad Puzzle", 9}, Item{4, "(G)rid Edit", 9},
                    Item{5, "(C)lue edit", 9}, Item{7, "(S)ave", 10}, Item{9, "(Q)uit", 11}}) {
    EXPECT_EQ(menu.RowText(item.Row - 1).substr(62, std::string(item.Text).size()), item.Text);
    EXPECT_EQ(menu.at(62, item.Row - 1).Attr, item.Attr);
  }
  EXPECT_EQ(menu.RowText(2).substr(0, 62), std::string(62, ' '));  // no puzzle, no grid
  // Picture 0 was taken when "q" was read, picture 1 when the answer was.
  EXPECT_EQ(T.Keys.Screens[1].RowText(24).substr(0, 60),
            "Are you sure you want to abandon any changes & exit? (y/N): ");
  EXPECT_EQ(T.Keys.Screens[1].at(0, 24).Attr, 14);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(T.Row(r), std::string(80, ' ')) << r;  // cleared on the way out
}

TEST_F(MainLoopTest, IgnoresGridCommandsWithoutAGridAndExtendedKeys) {
  T.Keys.Type("gcsx");
  T.Keys.Extended(platform::scan::kHome);  // 71, "G"
  T.Keys.Extended(platform::scan::kDel);   // 83, "S"
  T.Keys.Extended(platform::scan::kPgDn);  // 81, "Q"
  T.Keys.Type("Qy");
  MainLoop(T.Maker);
  EXPECT_EQ(T.Keys.left(), 0u);
  EXPECT_FALSE(T.Maker.Puzzle);
  // Four letters take reads 0 to 3 and three extended keys reads 4 to 9, so Q is read 10 and its
  // answer read 11.
  EXPECT_EQ(T.Keys.Screens[11].RowText(24).substr(0, 12), "Are you sure");
}

TEST_F(MainLoopTest, APuzzleWithoutColumnsIsNeitherDrawnNorEdited) {
  T.Maker.Puzzle = PuzzleOf({"AB"});
  T.Maker.Puzzle->Columns = 0;
  T.Keys.Type("gcsqy");
  // The keys g, c and s do nothing, q is read 3 and the question shows at read 4.
  MainLoop(T.Maker);
  EXPECT_EQ(T.Keys.Screens[0].RowText(2).substr(0, 62), std::string(62, ' '));
  EXPECT_EQ(T.Keys.Screens[4].RowText(24).substr(0, 12), "Are you sure");
}

TEST_F(MainLoopTest, OnlyYesQuits) {
  T.Keys.Type("q\rqn");
  T.Keys.Type("q");
  T.Keys.Extended(platform::scan::kUp);
  T.Keys.Type("qY");
  MainLoop(T.Maker);
  EXPECT_EQ(T.Keys.left(), 0u);
  // The menu shows at each of the four "q" reads; both reads of the Up key see the question and do
  // not count.
  EXPECT_EQ(Drawn(), 4);  // the menu again after each answer but the last
}

TEST_F(MainLoopTest, RunsTheCommandsOnTheGrid) {
  T.Keys.Type(
      "n"
      "Tiny\r"
      "2\r"
      "1\r"
      "Me\r");  // new puzzle, 2 by 1
  T.Keys.Type(
      "g"
      "ab\x1b");  // grid edit
  T.Keys.Type(
      "c"
      "\rfirst\r\x1b");  // clue edit
  T.Keys.Type("qy");
  MainLoop(T.Maker);
  ASSERT_TRUE(T.Maker.Puzzle);
  EXPECT_EQ(T.Maker.Puzzle->Across.Find(1, 1)->Clue, "first");
  // The letters were typed small and are kept as capitals.
  EXPECT_EQ(T.Maker.Puzzle->Across.Find(1, 1)->Answer, "AB");
  // the main screen before the quit shows the puzzle
  const platform::VideoMemory& last = T.Keys.Screens[T.Keys.Screens.size() - 2];
  EXPECT_EQ(last.RowText(1).substr(0, 8), "  Tiny  ");
  // The literal is split after \xB3 because a following A or B would be taken as another hex
  // digit.
  EXPECT_EQ(last.RowText(3).substr(0, 7),
            "\xB3"
            "A \xB3"
            "B \xB3");
}

TEST(RunMakerTest, AMissingFileGivesNoMessageAndNoGrid) {
  TestMaker t;
  t.Keys.Type("qy");
  std::string fault;
  EXPECT_EQ(RunMaker(t.Maker, {"/nonexistent/NOFILE.PUZ"}, fault), 0);
  EXPECT_EQ(fault, "");
  EXPECT_FALSE(t.Maker.Puzzle);
  // The two reads are "q" and its answer.
  EXPECT_EQ(t.Keys.Screens.size(), 2u);  // no message box waited for a key
  EXPECT_TRUE(t.Maker.CurrentFileName.empty());
}

// An error nobody foresaw ends the maker with 1 and its text, not an abort.
TEST(RunMakerTest, AFaultEndsItWithItsText) {
  TestMaker t;  // no keys: reading one is the keyboard's logic_error
  std::string fault;
  // With no argument nothing is loaded, and the main loop's first key read throws.
  EXPECT_EQ(RunMaker(t.Maker, {}, fault), 1);
  EXPECT_EQ(fault, "the script has no more keys");
}

}  // namespace
}  // namespace zw::maker
