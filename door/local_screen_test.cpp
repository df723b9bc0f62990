/*
 * Checks the local ANSI interpreter and the screen snapshot against a test door whose screen can
 * be read back cell by cell. Most tests feed bytes to InterpretLocal through Interpreted and then
 * compare the cursor, the attribute or the text of a row. The interpreter keeps its state in the
 * door, so a fresh door stands for a fresh caller, while several calls on one door show what
 * carries over. The last test leaves the interpreter out and drives the screen directly around a
 * save and a restore.
 */
#include "door/local_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/source_path.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TestDoor;

// Moves the cursor before it interprets, so a test can start anywhere; each object has a door of
// its own, so no colour or half-read sequence passes from one to the next.
struct Interpreted : TestDoor {
  explicit Interpreted(const std::string& bytes, int column = 1, int row = 1) {
    Door.Screen.MoveCursor(column, row);
    InterpretLocal(Door, bytes);
  }
  int Column() const { return Door.Screen.CursorColumn(); }
  int RowAt() const { return Door.Screen.CursorRow(); }
  uint8_t Attr() const { return Door.Screen.attribute(); }
};

// The stops are columns 8, 16 and so on, not 9 and 17: from 1 a tab goes to 8, and from 8, already
// a stop, on to 16.
TEST(AnsiInterpreter, TabsStopAtMultiplesOfEight) {
  Interpreted a("\t");
  EXPECT_EQ(a.Column(), 8);
  Interpreted b("\t", 8);
  EXPECT_EQ(b.Column(), 16);
  EXPECT_EQ(b.Row(1).substr(7, 8), std::string(8, ' '));
}

// ANSI and the text attribute number colours differently: in 0;1;33;44 yellow 3 becomes 6, bold
// adds 8 and blue background 4 becomes 1, which makes 0x1E. A move past the bottom, like 30B from
// row 1, leaves the cursor where it is.
TEST(AnsiInterpreter, Sequences) {
  struct Case {
    const char* Bytes;
    int Column, Row;  // where the cursor ends, from (1, 1) unless moved
    int Attr;
  } cases[] = {
      {"\x1b[0;1;33;44m", 1, 1, 0x1E}, {"\x1b[5;31m", 1, 1, 0x84},  {"\x1b[10;20H", 20, 10, 0x07},
      {"\x1b[5;7f", 7, 5, 0x07},       {"\x1b[H", 1, 1, 0x07},      {"\x1b[12H", 1, 12, 0x07},
      {"\x1b[3B\x1b[2C", 3, 4, 0x07},  {"\x1b[30B", 1, 1, 0x07},    {"\x1b[C\x1b[D\x1b[D", 1, 1, 0x07},
      {"\x1b[m", 1, 1, 0x0F},          {"\x1b[1m", 1, 1, 0x0F},     {"\x1b[100m", 1, 1, 0x07},
      {"\x1b[44m", 1, 1, 0x17},        {"\x1b[0;44m", 1, 1, 0x17},  {"\x1b[1;5m\x1b[0m", 1, 1, 0x07},
      {"\x1b[0;1m", 1, 1, 0x0F},       {"\x1b[0;5m", 1, 1, 0x87},   {"\x1b[32m\x1b[1m", 1, 1, 0x0A},
      {"\x1b[36mx", 2, 1, 0x03},       {"\x1b[0;1;5m", 1, 1, 0x0F},
  };
  for (const Case& c : cases) {
    Interpreted t(c.Bytes);
    // PrintToString writes the escape byte in readable form, so a failure doesn't send a live
    // sequence to the terminal.
    EXPECT_EQ(t.Column(), c.Column) << ::testing::PrintToString(std::string(c.Bytes));
    EXPECT_EQ(t.RowAt(), c.Row) << ::testing::PrintToString(std::string(c.Bytes));
    EXPECT_EQ(t.Attr(), c.Attr) << ::testing::PrintToString(std::string(c.Bytes));
  }
}

// 78 + 5 is 83, past column 80: the move is dropped whole, not shortened to reach the edge.
TEST(AnsiInterpreter, ARightMovePastTheEdgeDoesNothing) {
  Interpreted t("\x1b[5C", 78, 3);
  EXPECT_EQ(t.Column(), 78);
}

// The x that follows the bare escape is swallowed: the escape's glyph takes column 1 and y column
// 2. Bold and blink, set just before, are off afterwards.
TEST(AnsiInterpreter, EscapeWithoutBracketDrawsTheEscapeGlyph) {
  Interpreted t("\x1b[1;5m\x1bxy");
  EXPECT_EQ(t.Row(1).substr(0, 2), "\x1by");
  EXPECT_FALSE(t.Door.Ansi.AnsiBold);
  EXPECT_FALSE(t.Door.Ansi.AnsiBlink);
}

// The cuts fall inside both numbers, so 1 and 0 must join to row 10, and 2 and 0 to column 20,
// which is index 19.
TEST(AnsiInterpreter, ASequenceSplitAcrossCallsStillWorks) {
  TestDoor t;
  InterpretLocal(t.Door, "\x1b[1");
  InterpretLocal(t.Door, "0;2");
  InterpretLocal(t.Door, "0Hx");
  EXPECT_EQ(t.Row(10)[19], 'x');
}

TEST(AnsiInterpreter, ClearsAndFormFeed) {
  Interpreted t("abc\x1b[2J");
  EXPECT_EQ(t.Row(1), std::string(80, ' '));
  // The literal is in two parts because a d right after \x0c would be read as one more hexadecimal
  // digit.
  Interpreted f(
      "abc\x0c"
      "d");
  EXPECT_EQ(f.Row(1).substr(0, 2), "d ");
  Interpreted k("abcdef\x1b[1;3H\x1b[K");
  EXPECT_EQ(k.Row(1).substr(0, 4), "ab  ");
}

TEST(AnsiInterpreter, AnArtFileRendersIntoTheExpectedCells) {
  std::ifstream in(testing::SourcePath("tests/data/sample.ans"), std::ios::binary);
  std::string art((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(art.empty());
  TestDoor t;
  InterpretLocal(t.Door, art);
  struct Expected {
    int Column, Row;
    char Ch;
    int Attr;
  } cells[] = {
      {1, 1, '+', 0x1E},  {2, 1, '-', 0x1E},  {4, 1, '+', 0x1E},     {5, 1, ' ', 0x07},  {1, 2, '|', 0x04},
      {2, 2, ' ', 0x07},  {7, 2, 'h', 0x04},  {8, 2, 'i', 0x04},     {9, 2, 'X', 0x0A},  {5, 10, 'Z', 0x83},
      {6, 10, 'Q', 0x83}, {7, 10, ' ', 0x83}, {8, 10, '\x1b', 0x83}, {9, 10, '!', 0x0B}, {10, 10, ' ', 0x07},
  };
  for (const Expected& e : cells) {
    // The table counts from 1 like the cursor, the video memory from 0.
    const auto& cell = t.Video.at(e.Column - 1, e.Row - 1);
    EXPECT_EQ(cell.Ch, static_cast<uint8_t>(e.Ch)) << e.Column << "," << e.Row;
    EXPECT_EQ(cell.Attr, e.Attr) << e.Column << "," << e.Row;
  }
  EXPECT_EQ(t.Row(3), std::string(80, ' '));
}

TEST(LocalScreen, SnapshotRestoresCellsAndCursor) {
  TestDoor t;
  t.Door.Screen.Write("before");
  SaveLocalScreen(t.Door);
  t.Door.Screen.ClearWindow();
  t.Door.Screen.MoveCursor(40, 20);
  RestoreLocalScreen(t.Door);
  EXPECT_EQ(t.Row(1).substr(0, 6), "before");
  EXPECT_EQ(t.Door.Screen.CursorColumn(), 7);
  EXPECT_EQ(t.Door.Screen.CursorRow(), 1);
  // Taken just after the last column was written, the next letter starts the next row.
  t.Door.Screen.MoveCursor(75, 3);
  // Six letters from column 75 end exactly in column 80. The snapshot must keep that the row is
  // full, or the x would land on the full stop instead of in row 4.
  t.Door.Screen.Write("edges.");
  SaveLocalScreen(t.Door);
  t.Door.Screen.MoveCursor(1, 1);
  RestoreLocalScreen(t.Door);
  t.Door.Screen.Write("x");
  EXPECT_EQ(t.Row(3).substr(74), "edges.");
  EXPECT_EQ(t.Row(4).substr(0, 1), "x");
}

}  // namespace
}  // namespace zw::door
