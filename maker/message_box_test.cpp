/*
 * Checks the message box by the picture taken while it waits for its key and by the screen after
 * it has closed. The first test compares cells, cursor and colour with those from before the call,
 * the second covers text wider than the screen.
 */
#include "maker/message_box.h"

#include <gtest/gtest.h>

#include "maker/console.h"
#include "maker/test_support.h"

namespace zw::maker {
namespace {

using testing::TestMaker;

TEST(MessageBoxTest, FramedRedOnGreyWaitsAndRestores) {
  TestMaker t;
  SetColours(t.Maker, 14);
  WriteAt(t.Maker, 1, 10, std::string(80, 'x'));
  t.Screen.MoveCursor(5, 3);
  SetColours(t.Maker, 11);
  const auto before = t.Video.Bytes();
  t.Keys.Extended(platform::scan::kLeft);  // one key, read whole
  ShowMessageBox(t.Maker, 20, 10, "Error loading Puzzle (line #6)");
  EXPECT_EQ(t.Keys.left(), 0u);
  ASSERT_EQ(t.Keys.Screens.size(), 2u);
  const platform::VideoMemory& shown = t.Keys.Screens[0];
  std::string rule(30, '\xC4');
  // The box is 32 columns wide, from column 20; one more on each side shows that the neighbours
  // were left alone.
  EXPECT_EQ(shown.RowText(9).substr(18, 34), "x\xDA" + rule + "\xBFx");
  // Split because the E would be read as part of the hex escape.
  EXPECT_EQ(shown.RowText(10).substr(18, 34),
            " \xB3"
            "Error loading Puzzle (line #6)\xB3 ");
  EXPECT_EQ(shown.RowText(11).substr(18, 34), " \xC0" + rule + "\xD9 ");
  EXPECT_EQ(shown.at(19, 9).Attr, 0x74);
  EXPECT_EQ(shown.at(20, 10).Attr, 0x74);
  EXPECT_EQ(shown.at(50, 11).Attr, 0x74);
  EXPECT_EQ(shown.at(51, 11).Attr, 7);
  EXPECT_EQ(t.Video.Bytes(), before);
  EXPECT_EQ(t.Screen.CursorColumn(), 5);
  EXPECT_EQ(t.Screen.CursorRow(), 3);
  EXPECT_EQ(t.Screen.attribute(), 11);
}

TEST(MessageBoxTest, AWideBoxMovesLeftAndCutsItsText) {
  TestMaker t;
  t.Keys.Type(" ");
  // The text has 117 characters: 78 remain, and the box moves from column 30 to 1.
  std::string text = "Error opening \"" + std::string(100, 'n') + "\"!";
  ShowMessageBox(t.Maker, 30, 10, text);
  const platform::VideoMemory& shown = t.Keys.Screens[0];
  EXPECT_EQ(shown.at(0, 9).Ch, 0xDA);
  EXPECT_EQ(shown.at(79, 9).Ch, 0xBF);
  EXPECT_EQ(shown.RowText(10), "\xB3" + text.substr(0, 78) + "\xB3");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.Row(r), std::string(80, ' '));
}

}  // namespace
}  // namespace zw::maker
