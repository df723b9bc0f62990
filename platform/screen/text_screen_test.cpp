/*
 * Checks the text screen by reading cells back from a video memory that each test makes for
 * itself. The cases centre on the edges: wrapping and scrolling in a window of 24 rows, rubbing
 * out across a wrap, control bytes and moves that are ignored.
 */
#include "platform/screen/text_screen.h"

#include <gtest/gtest.h>

namespace zw::platform {
namespace {

struct Screen {
  VideoMemory Video;
  TextScreen S{Video};
  std::string Row(int row) const { return Video.RowText(row - 1); }
};

TEST(TextScreen, WritingWrapsAtTheWindowEdgeAndScrollsItsBottom) {
  Screen t;
  t.S.SetWindow(1, 1, 80, 24);
  t.S.ClearWindow();
  for (int i = 1; i <= 24; ++i) t.S.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(t.Row(1).substr(0, 6), "line 2");
  EXPECT_EQ(t.Row(23).substr(0, 7), "line 24");
  EXPECT_EQ(t.Row(25), std::string(80, ' '));  // outside the window: untouched
  t.S.MoveCursor(79, 24);
  // a and b fill columns 79 and 80 of row 24; c carries out the pending wrap, which scrolls them
  // to row 23.
  t.S.Write("abc");
  EXPECT_EQ(t.Row(23).substr(78, 2), "ab");
  EXPECT_EQ(t.Row(24)[0], 'c');
  EXPECT_EQ(t.S.CursorRow(), 24);
  EXPECT_EQ(t.S.CursorColumn(), 2);
}

TEST(TextScreen, RubOutGoesBackOverAWrapAndAScroll) {
  Screen t;
  t.S.SetWindow(1, 1, 80, 24);
  t.S.MoveCursor(79, 24);
  t.S.Write("xyz");  // z scrolls the window and starts row 24
  ASSERT_EQ(t.Row(23).substr(78, 2), "xy");
  struct Step {
    int Column, Row;
    std::string Row23End;
    char Row24Start;
  } steps[] = {{1, 24, "xy", ' '}, {80, 23, "x ", ' '}, {79, 23, "  ", ' '}};
  // First z goes by a plain backspace, then y is reached over the row's edge, then x by a plain
  // backspace again.
  for (const Step& step : steps) {
    t.S.RubOut();
    EXPECT_EQ(t.S.CursorColumn(), step.Column);
    EXPECT_EQ(t.S.CursorRow(), step.Row);
    EXPECT_EQ(t.Row(23).substr(78, 2), step.Row23End);
    EXPECT_EQ(t.Row(24)[0], step.Row24Start);
  }
  t.S.Write("q");  // the next character takes the place rubbed out
  EXPECT_EQ(t.Row(23).substr(78, 2), "q ");
}

TEST(TextScreen, RubOutAtTheTopLeftStaysThere) {
  Screen t;
  t.S.Write("a");
  t.S.MoveCursor(1, 1);
  t.S.RubOut();
  EXPECT_EQ(t.Row(1)[0], ' ');
  EXPECT_EQ(t.S.CursorColumn(), 1);
  EXPECT_EQ(t.S.CursorRow(), 1);
}

TEST(TextScreen, TheLastCellOfTheScreenDoesNotScroll) {
  Screen t;
  t.S.MoveCursor(80, 25);
  t.S.Write("x");
  EXPECT_EQ(t.Row(25)[79], 'x');
  EXPECT_EQ(t.Row(1), std::string(80, ' '));
}

TEST(TextScreen, ControlBytes) {
  Screen t;
  // X overwrites c after the backspace and Z overwrites a after the CR, which leaves the cursor on
  // column 2.
  t.S.Write("abc\bX\rZ\a");
  EXPECT_EQ(t.Row(1).substr(0, 3), "ZbX");
  EXPECT_EQ(t.Video.PendingBells, 1);
  t.S.Write("\x01\x1b");  // drawn as glyphs
  EXPECT_EQ(t.Row(1).substr(1, 2), "\x01\x1b");
}

TEST(TextScreen, MovesOutsideTheWindowAreIgnoredAndColoursSetTheAttribute) {
  Screen t;
  t.S.SetWindow(1, 1, 80, 24);
  t.S.MoveCursor(5, 5);
  t.S.MoveCursor(1, 25);
  t.S.MoveCursor(81, 1);
  EXPECT_EQ(t.S.CursorColumn(), 5);
  EXPECT_EQ(t.S.CursorRow(), 5);
  // 28 is 16 + 12: blink with foreground 12. Background 1 adds 0x10, which makes 0x9C.
  t.S.SetTextColour(28);
  t.S.SetTextBackground(1);
  EXPECT_EQ(t.S.attribute(), 0x80 | 0x10 | 12);
  t.S.ClearToEol();
  EXPECT_EQ(t.Video.at(4, 4).Attr, 0x9C);
  EXPECT_EQ(t.Video.at(3, 4).Attr, 7);
}

}  // namespace
}  // namespace zw::platform
