#include <gtest/gtest.h>

#include "maker/maker.h"
#include "maker/test_support.h"

namespace zw::maker {
namespace {

using platform::scan::kDown;
using platform::scan::kLeft;
using platform::scan::kRight;
using platform::scan::kUp;
using testing::PuzzleOf;
using testing::TestMaker;

std::string Cells(const puzzle::Puzzle& p) {
  std::string out;
  for (int r = 1; r <= p.Rows; ++r) {
    if (r > 1) out += '/';
    for (int c = 1; c <= p.Columns; ++c) {
      uint8_t cell = p.Grid.at(c, r);
      out += cell == puzzle::kBlock ? '#' : static_cast<char>(cell);
    }
  }
  return out;
}

TEST(DrawPuzzleTest, FrameAndCellsWhereTheyBelong) {
  TestMaker t;
  t.Maker.Puzzle = PuzzleOf({"A#_", "___", "__B"});
  t.Maker.Puzzle->Title = "Small";
  DrawPuzzle(t.Maker);
  EXPECT_EQ(t.Row(2).substr(0, 8), "  Small ");
  EXPECT_EQ(t.Attr(3, 2), 13);
  EXPECT_EQ(t.Row(3).substr(0, 11), "\xDA\xC4\xC4\xC2\xC4\xC4\xC2\xC4\xC4\xBF ");
  EXPECT_EQ(t.Row(4).substr(0, 11),
            "\xB3"
            "A \xB3\xDB\xDB\xB3_ \xB3 ");
  EXPECT_EQ(t.Row(6).substr(0, 11),
            "\xB3_ \xB3_ \xB3"
            "B \xB3 ");
  EXPECT_EQ(t.Row(7).substr(0, 11), "\xC0\xC4\xC4\xC1\xC4\xC4\xC1\xC4\xC4\xD9 ");
  EXPECT_EQ(t.Attr(2, 4), 7);
}

TEST(DrawPuzzleTest, AFullGridEndsOnRow24AndColumn61) {
  TestMaker t;
  t.Maker.Puzzle = PuzzleOf(std::vector<std::string>(20, std::string(20, '_')));
  DrawPuzzle(t.Maker);
  EXPECT_EQ(t.Row(24)[0], '\xC0');
  EXPECT_EQ(t.Row(24)[60], '\xD9');
  EXPECT_EQ(t.Row(24)[61], ' ');
  EXPECT_EQ(t.Row(25), std::string(80, ' '));
  EXPECT_EQ(t.Row(1), std::string(80, ' '));  // nothing scrolled
}

TEST(DrawPuzzleTest, WithoutRowsOnlyTheBottomLine) {
  TestMaker t;
  t.Maker.Puzzle = PuzzleOf({"AB"});
  t.Maker.Puzzle->Rows = 0;
  DrawPuzzle(t.Maker);
  EXPECT_EQ(t.Row(3).substr(0, 8), "\xC0\xC4\xC4\xC1\xC4\xC4\xD9 ");
  EXPECT_EQ(t.Row(4), std::string(80, ' '));
}

struct GridCase {
  const char* Name;
  std::vector<std::string> Grid;
  std::string Keys;  // "<" ">" "^" "v" stand for the arrows
  std::string After;
};

class EditGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(EditGridTest, Keys) {
  const GridCase& c = GetParam();
  TestMaker t;
  t.Maker.Puzzle = PuzzleOf(c.Grid);
  for (char k : c.Keys) {
    switch (k) {
      case '<': t.Keys.Extended(kLeft); break;
      case '>': t.Keys.Extended(kRight); break;
      case '^': t.Keys.Extended(kUp); break;
      case 'v': t.Keys.Extended(kDown); break;
      default: t.Keys.Type(std::string(1, k));
    }
  }
  t.Keys.Type("\x1b");
  EditGrid(t.Maker);
  EXPECT_EQ(Cells(*t.Maker.Puzzle), c.After) << c.Name;
  EXPECT_EQ(t.Keys.left(), 0u) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditGridTest,
    ::testing::Values(
        GridCase{"small letters become capitals and the cursor advances", {"___", "___"}, "ab", "AB_/___"},
        GridCase{"a space makes a block", {"___"}, "a b", "A#B"},
        GridCase{"advancing goes on in the next row", {"__", "__"}, "abc", "AB/C_"},
        GridCase{"after the last cell comes the first", {"__", "__"}, "abcde", "EB/CD"},
        GridCase{"right wraps within the row", {"___", "___"}, ">>>x", "X__/___"},
        GridCase{"left wraps within the row", {"___", "___"}, "<x", "__X/___"},
        GridCase{"up wraps within the column", {"___", "___"}, "^x", "___/X__"},
        GridCase{"down wraps within the column", {"___", "___"}, "vvx", "X__/___"},
        GridCase{"every arrow stays on a single cell", {"_"}, "<>^vq", "Q"},
        GridCase{"digits, punctuation, Enter and Backspace do nothing", {"__"}, "1.\r\b\t", "__"},
        GridCase{"Esc first changes nothing", {"A#"}, "", "A#"},
        GridCase{"a block takes a letter again", {"#_"}, "z", "Z_"}));

TEST(EditGridTest, ExtendedKeysAreNeverLetters) {
  TestMaker t;
  t.Maker.Puzzle = PuzzleOf({"__"});
  t.Keys.Extended(platform::scan::kHome);  // scan code 71 is "G"
  t.Keys.Extended(platform::scan::kDel);   // 83 is "S"
  t.Keys.Extended(platform::scan::kF1);    // 59 is ";"
  t.Keys.Type("\x1b");
  EditGrid(t.Maker);
  EXPECT_EQ(Cells(*t.Maker.Puzzle), "__");
}

TEST(EditGridTest, ShowsTheCursorCellInYellow) {
  TestMaker t;
  t.Maker.Puzzle = PuzzleOf({"__", "__"});
  DrawPuzzle(t.Maker);
  t.Keys.Type("a\x1b");
  EditGrid(t.Maker);
  const platform::VideoMemory& first = t.Keys.Screens[0];
  EXPECT_EQ(first.RowText(24).substr(0, 40), "Hit the ESC key to leave grid edit mode ");
  EXPECT_EQ(first.at(0, 24).Attr, 14);
  EXPECT_EQ(first.at(1, 3).Attr, 14);  // cell 1,1 at screen column 2, row 4
  EXPECT_EQ(first.CursorColumn, 1);
  EXPECT_EQ(first.CursorRow, 3);
  const platform::VideoMemory& second = t.Keys.Screens[1];
  EXPECT_EQ(second.at(1, 3).Ch, 'A');
  EXPECT_EQ(second.at(1, 3).Attr, 7);
  EXPECT_EQ(second.at(4, 3).Attr, 14);  // now cell 2,1
  EXPECT_EQ(t.Attr(5, 4), 7);           // left in grey
}

}  // namespace
}  // namespace zw::maker
