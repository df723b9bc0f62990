#include "platform/screen/text_screen.h"

#include <gtest/gtest.h>

namespace zw::platform {
namespace {

struct Screen {
  VideoMemory video;
  TextScreen s{video};
  std::string Row(int row) const { return video.RowText(row - 1); }
};

TEST(TextScreen, WritingWrapsAtTheWindowEdgeAndScrollsItsBottom) {
  Screen t;
  t.s.SetWindow(1, 1, 80, 24);
  t.s.ClearWindow();
  for (int i = 1; i <= 24; ++i) t.s.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(t.Row(1).substr(0, 6), "line 2");
  EXPECT_EQ(t.Row(23).substr(0, 7), "line 24");
  EXPECT_EQ(t.Row(25), std::string(80, ' '));  // outside the window: untouched
  t.s.MoveCursor(79, 24);
  t.s.Write("abc");
  EXPECT_EQ(t.Row(23).substr(78, 2), "ab");
  EXPECT_EQ(t.Row(24)[0], 'c');
  EXPECT_EQ(t.s.CursorRow(), 24);
  EXPECT_EQ(t.s.CursorColumn(), 2);
}

TEST(TextScreen, RubOutGoesBackOverAWrapAndAScroll) {
  Screen t;
  t.s.SetWindow(1, 1, 80, 24);
  t.s.MoveCursor(79, 24);
  t.s.Write("xyz");  // z scrolls the window and starts row 24
  ASSERT_EQ(t.Row(23).substr(78, 2), "xy");
  struct Step {
    int column, row;
    std::string row23End;
    char row24Start;
  } steps[] = {{1, 24, "xy", ' '}, {80, 23, "x ", ' '}, {79, 23, "  ", ' '}};
  for (const Step& step : steps) {
    t.s.RubOut();
    EXPECT_EQ(t.s.CursorColumn(), step.column);
    EXPECT_EQ(t.s.CursorRow(), step.row);
    EXPECT_EQ(t.Row(23).substr(78, 2), step.row23End);
    EXPECT_EQ(t.Row(24)[0], step.row24Start);
  }
  t.s.Write("q");  // the next character takes the place rubbed out
  EXPECT_EQ(t.Row(23).substr(78, 2), "q ");
}

TEST(TextScreen, RubOutAtTheTopLeftStaysThere) {
  Screen t;
  t.s.Write("a");
  t.s.MoveCursor(1, 1);
  t.s.RubOut();
  EXPECT_EQ(t.Row(1)[0], ' ');
  EXPECT_EQ(t.s.CursorColumn(), 1);
  EXPECT_EQ(t.s.CursorRow(), 1);
}

TEST(TextScreen, TheLastCellOfTheScreenDoesNotScroll) {
  Screen t;
  t.s.MoveCursor(80, 25);
  t.s.Write("x");
  EXPECT_EQ(t.Row(25)[79], 'x');
  EXPECT_EQ(t.Row(1), std::string(80, ' '));
}

TEST(TextScreen, ControlBytes) {
  Screen t;
  t.s.Write("abc\bX\rZ\a");
  EXPECT_EQ(t.Row(1).substr(0, 3), "ZbX");
  EXPECT_EQ(t.video.pendingBells, 1);
  t.s.Write("\x01\x1b");  // drawn as glyphs
  EXPECT_EQ(t.Row(1).substr(1, 2), "\x01\x1b");
}

TEST(TextScreen, MovesOutsideTheWindowAreIgnoredAndColoursSetTheAttribute) {
  Screen t;
  t.s.SetWindow(1, 1, 80, 24);
  t.s.MoveCursor(5, 5);
  t.s.MoveCursor(1, 25);
  t.s.MoveCursor(81, 1);
  EXPECT_EQ(t.s.CursorColumn(), 5);
  EXPECT_EQ(t.s.CursorRow(), 5);
  t.s.SetTextColour(28);
  t.s.SetTextBackground(1);
  EXPECT_EQ(t.s.attribute(), 0x80 | 0x10 | 12);
  t.s.ClearToEol();
  EXPECT_EQ(t.video.at(4, 4).attr, 0x9C);
  EXPECT_EQ(t.video.at(3, 4).attr, 7);
}

}  // namespace
}  // namespace zw::platform
