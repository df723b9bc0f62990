#include <gtest/gtest.h>

#include "maker/clues.h"
#include "maker/grid.h"
#include "maker/maker.h"
#include "maker/test_support.h"
#include "maker/words.h"

namespace zw::maker {
namespace {

using platform::scan::kDown;
using platform::scan::kLeft;
using platform::scan::kRight;
using platform::scan::kUp;
using testing::PuzzleOf;
using testing::TestMaker;

constexpr uint8_t kHighlight = 0x4E;  // yellow on red

struct CluesTest : ::testing::Test {
  TestMaker T;
  void Start(const std::vector<std::string>& grid) {
    T.Maker.Puzzle = PuzzleOf(grid);
    DrawPuzzle(T.Maker);
  }
  puzzle::PuzzleWord& Across(int c, int r) { return *T.Maker.Puzzle->Across.Find(c, r); }
  puzzle::PuzzleWord& Down(int c, int r) { return *T.Maker.Puzzle->Down.Find(c, r); }
  // Screen attribute of grid cell (c, r) at key read number n.
  uint8_t CellAttr(size_t n, int c, int r) { return T.Keys.Screens[n].at(3 * c - 2, r + 2).Attr; }
};

TEST_F(CluesTest, AGridWithoutLettersReturnsAtOnce) {
  Start({"__", "_#"});
  EditClues(T.Maker);
  EXPECT_TRUE(T.Keys.Screens.empty());
  EXPECT_EQ(T.Row(25), std::string(80, ' '));
  EXPECT_EQ(T.Row(11), std::string(80, ' '));
}

TEST_F(CluesTest, StartsOnTheFirstAcrossWordHighlighted) {
  Start({"#CAT", "#O__"});
  T.Keys.Type("\x1b");
  EditClues(T.Maker);
  ASSERT_EQ(T.Keys.Screens.size(), 1u);
  EXPECT_EQ(T.RowAtLastKey(25).substr(0, 8), "Clue =  ");
  EXPECT_EQ(T.RowAtLastKey(11).substr(59, 17), "Hit \"ESC\" to exit");
  EXPECT_EQ(T.Keys.Screens[0].at(59, 10).Attr, 13);
  EXPECT_EQ(CellAttr(0, 1, 1), 7);
  for (int c = 2; c <= 4; ++c) EXPECT_EQ(CellAttr(0, c, 1), kHighlight) << c;
  EXPECT_EQ(T.Keys.Screens[0].at(6, 3).Attr, 7);  // the separator stays grey
  EXPECT_EQ(CellAttr(0, 2, 2), 7);
}

TEST_F(CluesTest, ArrowsMoveTheHighlightAndTheClueLine) {
  Start({"AB#C", "D___"});
  SyncWords(*T.Maker.Puzzle);
  Across(4, 1).Clue = "third";
  Down(1, 1).Clue = "down one";
  T.Keys.Extended(kRight);  // to C
  T.Keys.Extended(kDown);   // no down word starts after C: round to A's
  T.Keys.Type("\x1b");
  EditClues(T.Maker);
  ASSERT_EQ(T.Keys.Screens.size(), 5u);  // an extended key is two reads
  EXPECT_EQ(CellAttr(2, 4, 1), kHighlight);
  EXPECT_EQ(CellAttr(2, 1, 1), 7);
  EXPECT_EQ(T.Keys.Screens[2].RowText(24).substr(0, 13), "Clue = third ");
  // down mode: A and D highlighted one under the other, C back to grey
  EXPECT_EQ(CellAttr(4, 1, 1), kHighlight);
  EXPECT_EQ(CellAttr(4, 1, 2), kHighlight);
  EXPECT_EQ(CellAttr(4, 2, 1), 7);
  EXPECT_EQ(CellAttr(4, 4, 1), 7);
  EXPECT_EQ(T.Keys.Screens[4].RowText(24).substr(0, 16), "Clue = down one ");
}

TEST_F(CluesTest, EnterTypesAClueIntoTheCurrentWord) {
  Start({"CAT", "O__"});
  T.Keys.Type("\rFeline\r");
  T.Keys.Extended(kUp);  // back from 1,1 round to the last down start, T
  T.Keys.Type("\rTee\r");
  T.Keys.Type("q");
  EditClues(T.Maker);
  EXPECT_EQ(Across(1, 1).Clue, "Feline");
  EXPECT_EQ(Down(3, 1).Clue, "Tee");
  EXPECT_EQ(Down(1, 1).Clue, "");
  EXPECT_EQ(T.Keys.left(), 0u);
  EXPECT_EQ(T.Row(25).substr(0, 11), "Clue = Tee ");
  EXPECT_EQ(T.Attr(1, 25), 7);
}

TEST_F(CluesTest, TypingIsShownInYellowAndBackspaceRetypesTheLine) {
  Start({"AB"});
  T.Keys.Type("\rxy\b");
  T.Keys.Type("z\r\x1b");
  EditClues(T.Maker);
  EXPECT_EQ(Across(1, 1).Clue, "xz");
  // at the key after the Backspace the line reads "Clue = x" in yellow
  const platform::VideoMemory& afterBackspace = T.Keys.Screens[4];
  EXPECT_EQ(afterBackspace.RowText(24).substr(0, 10), "Clue = x  ");
  EXPECT_EQ(afterBackspace.at(0, 24).Attr, 14);
}

TEST_F(CluesTest, AClueHoldsAtMost75Characters) {
  Start({"A"});
  T.Keys.Type("\r" + std::string(80, 'c') + "\b\r\x1b");
  EditClues(T.Maker);
  EXPECT_EQ(Across(1, 1).Clue, std::string(74, 'c'));
  EXPECT_EQ(T.Row(1), std::string(80, ' '));  // the long line never scrolled the screen
  EXPECT_EQ(T.Row(25), "Clue = " + std::string(73, 'c'));
}

TEST_F(CluesTest, EscWhileTypingKeepsTheTextAndLeaves) {
  Start({"AB"});
  T.Keys.Type("\rhalf\x1bnot read");
  EditClues(T.Maker);
  EXPECT_EQ(Across(1, 1).Clue, "half");
  EXPECT_EQ(T.Keys.left(), 8u);
}

TEST_F(CluesTest, QInsideAClueIsText) {
  Start({"AB"});
  T.Keys.Type("\rquiz\r");
  T.Keys.Extended(kLeft);
  T.Keys.Extended(platform::scan::kPgDn);  // scan code 81 is "Q": no way out
  T.Keys.Type("Q");
  EditClues(T.Maker);
  EXPECT_EQ(Across(1, 1).Clue, "quiz");
  EXPECT_EQ(T.Keys.left(), 0u);
}

TEST_F(CluesTest, ControlBytesOfALoadedClueAreDrawnAsGlyphs) {
  Start({"AB"});
  SyncWords(*T.Maker.Puzzle);
  Across(1, 1).Clue = "a\rb\nc\x07";
  T.Keys.Type("\x1b");
  EditClues(T.Maker);
  EXPECT_EQ(T.RowAtLastKey(25).substr(0, 13), "Clue = a\rb\nc\x07");
  EXPECT_EQ(T.Video.PendingBells, 0);
}

}  // namespace
}  // namespace zw::maker
