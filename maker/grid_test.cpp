/*
 * Runs the drawing and the grid editor on a test maker with queued keys, then checks cells,
 * colours and cursor. Small grids are written as strings, with "#" for a block and "_" for an
 * empty cell. Every key sequence has to end in Esc, the one key the editor returns on. Screens
 * kept at each key read show what the user saw while the editor, the picker or a message box
 * waited.
 */
#include <gtest/gtest.h>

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

// The whole grid as one string with "/" between rows, so a case compares in one step: "ab" typed
// into two rows of three gives "AB_/___".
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
  // Attr and Row count columns and rows from 1. 13 is the light magenta of the title, 7 the light
  // grey of the grid.
  EXPECT_EQ(t.Attr(3, 2), 13);
  EXPECT_EQ(t.Row(3).substr(0, 11), "\xDA\xC4\xC4\xC2\xC4\xC4\xC2\xC4\xC4\xBF ");
  // The literals are split because a hex escape runs on over hex digits: "\xB3A" would be one
  // character too large for a char, not a line and an "A".
  EXPECT_EQ(t.Row(4).substr(0, 11),
            "\xB3"
            "A \xB3\xDB\xDB\xB3_ \xB3 ");
  EXPECT_EQ(t.Row(6).substr(0, 11),
            "\xB3_ \xB3_ \xB3"
            "B \xB3 ");
  EXPECT_EQ(t.Row(7).substr(0, 11), "\xC0\xC4\xC4\xC1\xC4\xC4\xC1\xC4\xC4\xD9 ");
  EXPECT_EQ(t.Attr(2, 4), 7);
}

// Twenty columns of three characters and the closing line make 61. The top line is on row 3, the
// cells on rows 4 to 23 and the bottom line on row 24, which leaves row 25 for the editor's
// message.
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
  // Set after the puzzle is built, so the two columns stay and the bottom line is still 7
  // characters wide.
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
  // Since four characters stand for arrows, a case cannot type them as themselves: a "v" is Down
  // and not the letter.
  for (char k : c.Keys) {
    switch (k) {
      case '<': t.Keys.Extended(kLeft); break;
      case '>': t.Keys.Extended(kRight); break;
      case '^': t.Keys.Extended(kUp); break;
      case 'v': t.Keys.Extended(kDown); break;
      default: t.Keys.Type(std::string(1, k));
    }
  }
  // Added to every case, so the table leaves its Esc out; without it the editor would go on asking
  // for keys.
  t.Keys.Type("\x1b");
  EditGrid(t.Maker);
  EXPECT_EQ(Cells(*t.Maker.Puzzle), c.After) << c.Name;
  // Nothing left over means the editor did not stop at an earlier key.
  EXPECT_EQ(t.Keys.left(), 0u) << c.Name;
}

// In "ab c" on three cells the "c" wraps round and replaces the A; the first Ctrl-Z brings the A
// back, the second takes the block away, and "AB_" is left. In "abcde" on 2 by 2 the "e" lands on
// the first cell again, hence "EB/CD".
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
        GridCase{"a block takes a letter again", {"#_"}, "z", "Z_"},
        GridCase{"Ctrl-Z takes letters and blocks back, the last first", {"___"}, "ab c\x1a\x1a", "AB_"},
        GridCase{"after Ctrl-Z the cursor is where the change was", {"___"}, "abc\x1a\x1az", "AZ_"},
        GridCase{"Ctrl-Z with nothing to take back does nothing", {"__"}, "\x1a\x1ax", "X_"}));

// Were the scan codes taken for characters, Home and Del would leave "GS" in the grid.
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
  // The kept screens count from 0, unlike Attr: cell 1,1 on screen column 2 and row 4 is at(1, 3),
  // and cell 2,1, three columns on, is at(4, 3).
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

// F2 in the grid editor: a word file through the picker (its path typed).
struct LayOutTest : ::testing::Test {
  TestMaker T;
  testing::ScratchDirectory Dir;
  void SetUp() override {
    T.Maker.Puzzle = PuzzleOf({"________", "_CAT____", "________", "________", "________", "________"});
    T.Maker.Puzzle->Title = "Pets";
    // The editor redraws a cell when the cursor is on it, not the whole grid at its start, so the
    // grid has to be on the screen first.
    DrawPuzzle(T.Maker);
  }
  // Queues F2, the path with Enter for the picker, a blank to close the box, the further keys and
  // Esc, then runs the editor once. BoxRow takes the last screen but one, which is the box's when
  // no further keys are given.
  void LayOut(const std::string& file, const std::string& after = "") {
    T.Keys.Extended(platform::scan::kF1 + 1);
    T.Keys.Type(Dir / file + "\r");
    T.Keys.Type(" " + after + "\x1b");  // the box that says what was done, then the keys after it
    EditGrid(T.Maker);
  }
  // Row 11 while the box that says what was done waited for its key.
  std::string BoxRow() const { return T.Keys.Screens[T.Keys.Screens.size() - 2].RowText(10); }
  // Tells where letters stand, not which ones, over the fixed 8 by 6 grid of SetUp.
  std::string Letters() const {
    std::string out;
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 8; ++c) out += IsLetter(T.Maker.Puzzle->Grid.at(c, r)) ? 'L' : '.';
    }
    return out;
  }
};

TEST_F(LayOutTest, TheFilesWordsCrossTheGridsWithTheirClues) {
  Dir.Write("w.txt", "TEA\tA hot drink\nACT\tPlay a part\nCAT\tPurrs\n");
  LayOut("w.txt");
  const puzzle::Puzzle& p = *T.Maker.Puzzle;
  // The layout works around the letters that were there, so the C of CAT keeps its cell.
  EXPECT_EQ(p.Grid.at(2, 2), 'C');
  int clued = 0;
  // Clues are counted over both lists, so the test does not depend on which way a word was laid.
  for (const auto* list : {&p.Across, &p.Down}) {
    for (const puzzle::PuzzleWord& w : *list) clued += !w.Clue.empty();
  }
  EXPECT_EQ(clued, 3);  // CAT, already there, takes its clue too
  // The box said so, over the redrawn grid.
  const std::string box = BoxRow();
  EXPECT_NE(box.find("Laid out 2 of 2 words, 2 crossings, 1 there already; Ctrl-Z undoes"), std::string::npos) << box;
  EXPECT_EQ(T.Keys.left(), 0u);
}

// One Ctrl-Z is enough for any number of words, as the layout is remembered as a single change.
// The word lists have to go back as well as the letters.
TEST_F(LayOutTest, CtrlZTakesTheWholeLayoutBack) {
  Dir.Write("w.txt", "TEA\tA hot drink\nACT\tPlay a part\n");
  const std::string before = Letters();
  LayOut("w.txt", "\x1a");
  EXPECT_EQ(Letters(), before);
  for (const auto* list : {&T.Maker.Puzzle->Across, &T.Maker.Puzzle->Down}) EXPECT_TRUE(list->empty());
  EXPECT_EQ(T.Keys.left(), 0u);
}

TEST_F(LayOutTest, AFileWithALineThatIsNoWordChangesNothing) {
  Dir.Write("w.txt", "TEA\tA hot drink\nT3A\tNo\nX\tY\n");
  const std::string before = Letters();
  LayOut("w.txt");
  EXPECT_EQ(Letters(), before);
  const std::string box = BoxRow();
  EXPECT_NE(box.find("line 2: \"T3A\" holds 3, which is no letter (and 1 more)"), std::string::npos) << box;
}

}  // namespace
}  // namespace zw::maker
