#include <gtest/gtest.h>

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
  TestMaker t;
  void Start(const std::vector<std::string>& grid) {
    t.maker.puzzle = PuzzleOf(grid);
    DrawPuzzle(t.maker);
  }
  puzzle::PuzzleWord& Across(int c, int r) { return *t.maker.puzzle->across.Find(c, r); }
  puzzle::PuzzleWord& Down(int c, int r) { return *t.maker.puzzle->down.Find(c, r); }
  // Screen attribute of grid cell (c, r) at key read number n.
  uint8_t CellAttr(size_t n, int c, int r) { return t.keys.screens[n].at(3 * c - 2, r + 2).attr; }
};

TEST_F(CluesTest, AGridWithoutLettersReturnsAtOnce) {
  Start({"__", "_#"});
  EditClues(t.maker);
  EXPECT_TRUE(t.keys.screens.empty());
  EXPECT_EQ(t.Row(25), std::string(80, ' '));
  EXPECT_EQ(t.Row(11), std::string(80, ' '));
}

TEST_F(CluesTest, StartsOnTheFirstAcrossWordHighlighted) {
  Start({"#CAT", "#O__"});
  t.keys.Type("\x1b");
  EditClues(t.maker);
  ASSERT_EQ(t.keys.screens.size(), 1u);
  EXPECT_EQ(t.RowAtLastKey(25).substr(0, 8), "Clue =  ");
  EXPECT_EQ(t.RowAtLastKey(11).substr(59, 17), "Hit \"ESC\" to exit");
  EXPECT_EQ(t.keys.screens[0].at(59, 10).attr, 13);
  EXPECT_EQ(CellAttr(0, 1, 1), 7);
  for (int c = 2; c <= 4; ++c) EXPECT_EQ(CellAttr(0, c, 1), kHighlight) << c;
  EXPECT_EQ(t.keys.screens[0].at(6, 3).attr, 7);  // the separator stays grey
  EXPECT_EQ(CellAttr(0, 2, 2), 7);
}

TEST_F(CluesTest, ArrowsMoveTheHighlightAndTheClueLine) {
  Start({"AB#C", "D___"});
  SyncWords(*t.maker.puzzle);
  Across(4, 1).clue = "third";
  Down(1, 1).clue = "down one";
  t.keys.Extended(kRight);  // to C
  t.keys.Extended(kDown);   // no down word starts after C: round to A's
  t.keys.Type("\x1b");
  EditClues(t.maker);
  ASSERT_EQ(t.keys.screens.size(), 5u);  // an extended key is two reads
  EXPECT_EQ(CellAttr(2, 4, 1), kHighlight);
  EXPECT_EQ(CellAttr(2, 1, 1), 7);
  EXPECT_EQ(t.keys.screens[2].RowText(24).substr(0, 13), "Clue = third ");
  // down mode: A and D highlighted one under the other, C back to grey
  EXPECT_EQ(CellAttr(4, 1, 1), kHighlight);
  EXPECT_EQ(CellAttr(4, 1, 2), kHighlight);
  EXPECT_EQ(CellAttr(4, 2, 1), 7);
  EXPECT_EQ(CellAttr(4, 4, 1), 7);
  EXPECT_EQ(t.keys.screens[4].RowText(24).substr(0, 16), "Clue = down one ");
}

TEST_F(CluesTest, EnterTypesAClueIntoTheCurrentWord) {
  Start({"CAT", "O__"});
  t.keys.Type("\rFeline\r");
  t.keys.Extended(kUp);  // back from 1,1 round to the last down start, T
  t.keys.Type("\rTee\r");
  t.keys.Type("q");
  EditClues(t.maker);
  EXPECT_EQ(Across(1, 1).clue, "Feline");
  EXPECT_EQ(Down(3, 1).clue, "Tee");
  EXPECT_EQ(Down(1, 1).clue, "");
  EXPECT_EQ(t.keys.left(), 0u);
  EXPECT_EQ(t.Row(25).substr(0, 11), "Clue = Tee ");
  EXPECT_EQ(t.Attr(1, 25), 7);
}

TEST_F(CluesTest, TypingIsShownInYellowAndBackspaceRetypesTheLine) {
  Start({"AB"});
  t.keys.Type("\rxy\b");
  t.keys.Type("z\r\x1b");
  EditClues(t.maker);
  EXPECT_EQ(Across(1, 1).clue, "xz");
  // at the key after the Backspace the line reads "Clue = x" in yellow
  const platform::VideoMemory& afterBackspace = t.keys.screens[4];
  EXPECT_EQ(afterBackspace.RowText(24).substr(0, 10), "Clue = x  ");
  EXPECT_EQ(afterBackspace.at(0, 24).attr, 14);
}

TEST_F(CluesTest, AClueHoldsAtMost75Characters) {
  Start({"A"});
  t.keys.Type("\r" + std::string(80, 'c') + "\b\r\x1b");
  EditClues(t.maker);
  EXPECT_EQ(Across(1, 1).clue, std::string(74, 'c'));
  EXPECT_EQ(t.Row(1), std::string(80, ' '));  // the long line never scrolled the screen
  EXPECT_EQ(t.Row(25), "Clue = " + std::string(73, 'c'));
}

TEST_F(CluesTest, EscWhileTypingKeepsTheTextAndLeaves) {
  Start({"AB"});
  t.keys.Type("\rhalf\x1bnot read");
  EditClues(t.maker);
  EXPECT_EQ(Across(1, 1).clue, "half");
  EXPECT_EQ(t.keys.left(), 8u);
}

TEST_F(CluesTest, QInsideAClueIsText) {
  Start({"AB"});
  t.keys.Type("\rquiz\r");
  t.keys.Extended(kLeft);
  t.keys.Extended(platform::scan::kPgDn);  // scan code 81 is "Q": no way out
  t.keys.Type("Q");
  EditClues(t.maker);
  EXPECT_EQ(Across(1, 1).clue, "quiz");
  EXPECT_EQ(t.keys.left(), 0u);
}

TEST_F(CluesTest, ControlBytesOfALoadedClueAreDrawnAsGlyphs) {
  Start({"AB"});
  SyncWords(*t.maker.puzzle);
  Across(1, 1).clue = "a\rb\nc\x07";
  t.keys.Type("\x1b");
  EditClues(t.maker);
  EXPECT_EQ(t.RowAtLastKey(25).substr(0, 13), "Clue = a\rb\nc\x07");
  EXPECT_EQ(t.video.pendingBells, 0);
}

}  // namespace
}  // namespace zw::maker
