#include "door/console.h"

#include <gtest/gtest.h>

#include "platform/os/exit.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TestDoor;

struct ColourCase {
  int Foreground, Background;        // what the console believes the caller shows
  int NewForeground, NewBackground;  // -1: not part of the call
  const char* Sent;
};

void Believe(TestDoor& t, int fg, int bg) {
  t.Door.Console.CurrentForeground = static_cast<uint8_t>(fg);
  t.Door.Console.CurrentBackground = static_cast<uint8_t>(bg);
}

TEST(Console, SetColourSendsOnlyTheParametersNeeded) {
  ColourCase cases[] = {
      {7, 0, 14, -1, "\x1b[1;33m"},
      {14, 1, 2, -1, "\x1b[0;32;44m"},
      {14, 0, 7, -1, "\x1b[0m"},
      {12, 0, 28, -1, "\x1b[5;31m"},
      {3, 0, 7, -1, "\x1b[0m"},
      {15, 4, 7, -1, "\x1b[0;37;41m"},
      {3, 0, 20, -1, "\x1b[5;31m"},
      {20, 0, 3, -1, "\x1b[0;36m"},
      {9, 0, 25, -1, "\x1b[5;34m"},
      {25, 0, 27, -1, "\x1b[36m"},
      {24, 0, 9, -1, "\x1b[0;1;34m"},
      {2, 0, 2, -1, ""},
      {2, 0, 32, -1, ""},
  };
  for (const ColourCase& c : cases) {
    TestDoor t;
    Believe(t, c.Foreground, c.Background);
    SetColour(t.Door, c.NewForeground);
    EXPECT_EQ(t.Sent(), c.Sent) << c.Foreground << " -> " << c.NewForeground;
    int expected = c.NewForeground <= 31 ? c.NewForeground : c.Foreground;
    EXPECT_EQ(t.Door.Console.CurrentForeground, expected);
  }
}

TEST(Console, SetBackgroundAndSetColours) {
  ColourCase cases[] = {
      {7, 3, -1, 0, "\x1b[0m"}, {12, 3, -1, 0, "\x1b[40m"}, {12, 0, -1, 4, "\x1b[41m"},
      {12, 4, -1, 4, ""},       {12, 4, -1, 8, ""},
  };
  for (const ColourCase& c : cases) {
    TestDoor t;
    Believe(t, c.Foreground, c.Background);
    SetBackground(t.Door, c.NewBackground);
    EXPECT_EQ(t.Sent(), c.Sent);
  }
  ColourCase both[] = {
      {7, 0, 15, 1, "\x1b[1;37;44m"},
      {15, 1, 7, 0, "\x1b[0m"},
      {14, 1, 2, 0, "\x1b[0;32m"},
      {14, 0, 2, 5, "\x1b[0;32;45m"},
      {7, 0, 7, 2, "\x1b[42m"},
      {7, 2, 14, 2, "\x1b[1;33m"},
      {7, 2, 7, 2, ""},
      {7, 2, 40, 1, ""},
      {7, 2, 1, 9, ""},
  };
  for (const ColourCase& c : both) {
    TestDoor t;
    Believe(t, c.Foreground, c.Background);
    SetColours(t.Door, c.NewForeground, c.NewBackground);
    EXPECT_EQ(t.Sent(), c.Sent) << c.Foreground << "/" << c.Background << " -> " << c.NewForeground << "/"
                                << c.NewBackground;
  }
}

TEST(Console, ColoursReachTheLocalScreenUnlessMono) {
  TestDoor t;
  SetColours(t.Door, 14, 1);
  EXPECT_EQ(t.Door.Screen.attribute(), 0x1E);
  t.Door.Session.LocalColour = false;
  SetColour(t.Door, 4);
  EXPECT_EQ(t.Door.Screen.attribute(), 0x1E);
  EXPECT_EQ(t.Door.Console.LocalForeground, 4);
}

TEST(Console, TextGoesToTheCallerAndTheLocalScreen) {
  TestDoor t;
  MoveCursor(t.Door, 5, 12);
  PrintText(t.Door, "abc");
  ClearToEol(t.Door);
  PrintLine(t.Door, "de");
  ClearScreen(t.Door);
  EXPECT_EQ(t.Sent(), "\x1b[12;5fabc\x1b[Kde\r\n\x1b[2J\x1b[H");
  PrintText(t.Door, "x");
  EXPECT_EQ(t.Row(1).substr(0, 1), "x");
}

// The local screen as ever; the caller gets the text and line ends only.
TEST(Console, LineModeSendsNoEscapeSequence) {
  TestDoor t;
  SetColour(t.Door, 14);
  EXPECT_EQ(t.Sent(), "\x1b[1;33m");
  SetLineMode(t.Door, true);
  EXPECT_EQ(t.Sent(), "\x1b[0m") << "the caller's colours put back before line mode";
  MoveCursor(t.Door, 5, 12);
  SetColours(t.Door, 12, 1);
  PrintText(t.Door, "abc");
  ClearToEol(t.Door);
  PrintLine(t.Door, "de\x1b[2Jf");  // a sequence inside a text goes too
  PrintText(t.Door, "g\x1b[1;");
  PrintText(t.Door, "31mh");
  EXPECT_EQ(t.Row(12).substr(4, 3), "abc") << "the local cursor still moves";
  ClearScreen(t.Door);
  EXPECT_EQ(t.Sent(), "abcdef\r\ngh\r\n\r\n") << "a clear screen leaves one empty line";
  ClearScreen(t.Door);
  PrintLine(t.Door, "i");
  ClearScreen(t.Door);
  EXPECT_EQ(t.Sent(), "i\r\n\r\n");
  EXPECT_EQ(t.Door.Screen.attribute(), 0x1C) << "the local screen keeps its colours";
  SetLineMode(t.Door, false);
  EXPECT_EQ(t.Sent(), "\x1b[0m");
  SetColour(t.Door, 7);
  EXPECT_EQ(t.Sent(), "") << "taken to show grey on black after the reset";
  SetColour(t.Door, 14);
  EXPECT_EQ(t.Sent(), "\x1b[1;33m");
}

TEST(Console, ALineOf254CharactersLosesItsLineFeed) {
  TestDoor t;
  PrintLine(t.Door, std::string(254, 'a'));
  EXPECT_EQ(t.Sent(), std::string(254, 'a') + "\r");
}

TEST(Console, LocalOnlySendsNothingAndNeverLooksAtTheCarrier) {
  TestDoor t(false);
  t.Line->set_carrier(false);
  PrintLine(t.Door, "hello");
  SetColour(t.Door, 12);
  ClearScreen(t.Door);
  t.Keyboard.Type("k");
  EXPECT_EQ(WaitKey(t.Door), 'k');
  EXPECT_EQ(t.Sent(), "");
}

TEST(Console, WithTheLocalScreenOffTextOnlyMovesTheCursor) {
  TestDoor t;
  t.Door.Session.LocalScreenOff = true;
  t.Door.Screen.MoveCursor(10, 3);
  PrintText(t.Door, "abc");
  EXPECT_EQ(t.Door.Screen.CursorColumn(), 13);
  EXPECT_EQ(t.Row(3), std::string(80, ' '));
  EXPECT_EQ(t.Sent(), "abc");
}

TEST(Console, LostCarrierEndsTheProgramFromOutput) {
  TestDoor t;
  t.Line->set_carrier(false);
  try {
    PrintText(t.Door, "x");
    FAIL() << "did not end";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.Code, 0);
  }
  EXPECT_EQ(t.Sent(), "");
  EXPECT_EQ(t.Row(2).substr(0, 34), "Carrier Dropped, returning to BBS.");
}

struct KeyCase {
  const char* Remote;
  std::vector<int> Keys;
};

TEST(Console, WaitKeyMapsTheCallersCursorKeys) {
  KeyCase cases[] = {
      {"\x1b[A", {5}},
      {"\x1b[B", {24}},
      {"\x1b[C", {4}},
      {"\x1b[D", {19}},
      {"\x1b[1A", {5}},
      {"\x1b[Hz", {'z'}},
      {"\x1bx", {27, 'x'}},
      {"\x1b", {27}},
      {"\x0e\x01q", {'q'}},
      {"\x1b\x01y", {27, 'y'}},
      {"\x1b[2~r", {'r'}},
      {"ab", {'a', 'b'}},
      // A sequence goes whole, however many parameters it has: a cursor
      // position report that comes late is no key, a modifier no stray "5".
      {"\x1b[24;80Rx", {'x'}},
      {"\x1b[1;5Cx", {4, 'x'}},
      {"\x1b[11~z", {'z'}},
      {"\x1b[0Ay", {5, 'y'}},
      {"\x1b[?1;2cw", {'w'}},
  };
  for (const KeyCase& c : cases) {
    TestDoor t;
    t.Line->Type(c.Remote);
    std::vector<int> got;
    for (size_t i = 0; i < c.Keys.size(); ++i) got.push_back(WaitKey(t.Door));
    EXPECT_EQ(got, c.Keys) << ::testing::PrintToString(std::string(c.Remote));
  }
}

// What the caller's terminal sends unasked, or sends only in part, never
// reaches his answer as keys: a sequence goes whole however long its
// numbers, and one cut short (by a pause, or by a byte that cannot be part
// of it) is dropped with all it had, while that byte stays a key.
TEST(Console, ASequenceGoesWholeAndOneCutShortLeavesNoStrayKeys) {
  const std::string report = "\x1b[" + std::string(40, '1') + ";" + std::string(40, '2') + "R";
  struct Case {
    std::vector<std::string> Chunks;  // each sent once the door waits again, a pause between
    std::vector<int> Keys;
  } table[] = {
      {{report + "x"}, {'x'}},
      {{"\x1b[" + std::string(5000, '9') + "Ax"}, {5, 'x'}},
      {{"\x1b[12\x1b[Ax"}, {5, 'x'}},
      {{"\x1b[12\x1b[24;80Rx"}, {'x'}},
      {{"\x1b[12\rx"}, {13, 'x'}},
      {{"\x1b[1;\x7fx"}, {127, 'x'}},
      {{"\x1b[", "", "xy"}, {'x', 'y'}},
      {{"\x1bOAx"}, {5, 'x'}},
      {{"\x1bOPx"}, {'x'}},
      {{"\x1bO", "", "x"}, {'x'}},
  };
  const std::string after = "!!!!!!!!";  // keys that must still be there
  for (const Case& c : table) {
    TestDoor t;
    for (size_t i = 0; i < c.Chunks.size(); ++i) {
      t.Line->TypeWhenIdle(c.Chunks[i] + (i + 1 == c.Chunks.size() ? after : ""));
    }
    std::vector<int> got;
    for (size_t i = 0; i < c.Keys.size(); ++i) got.push_back(WaitKey(t.Door));
    EXPECT_EQ(got, c.Keys) << ::testing::PrintToString(c.Chunks);
    EXPECT_EQ(t.Line->input_left(), after.size()) << ::testing::PrintToString(c.Chunks);
  }
}

TEST(Console, TheCallersAnswerKeepsNothingOfACursorReportOrACutSequence) {
  TestDoor t;
  t.Line->Type("AB\x1b[" + std::string(60, '4') + ";" + std::string(60, '8') + "RC\x1b[2\x1b[0nAT\r");
  EXPECT_EQ(InputLine(t.Door), "ABCAT");
}

TEST(Console, OnlyAnEscapeWaitsForMore) {
  TestDoor t;
  t.Line->Type("a");
  WaitKey(t.Door);
  EXPECT_EQ(t.Clock.slept(), 0);
  t.Line->Type("\x1b");
  EXPECT_EQ(WaitKey(t.Door), 27);
  EXPECT_GE(t.Clock.slept(), 20);
  EXPECT_LT(t.Clock.slept(), 40);
}

TEST(Console, LocalKeysAndExtendedKeys) {
  TestDoor t;
  t.Keyboard.Extended(72);
  t.Keyboard.Type("q");
  EXPECT_EQ(WaitKey(t.Door), kKeyUp);  // a local cursor key is the caller's, never its scan code "H"
  EXPECT_EQ(WaitKey(t.Door), 'q');
  EXPECT_FALSE(KeyWaiting(t.Door));
  t.Line->Type("z");
  EXPECT_TRUE(KeyWaiting(t.Door));
}

// The sysop's cursor keys (and a watcher's typing for him) act as the
// caller's: his arrows; any other extended key is dropped whole, as the
// caller's function keys are, and never leaves its scan code as a letter.
TEST(Console, LocalExtendedKeysActAsTheCallersKeysOfTheSameName) {
  struct Case {
    uint8_t Scan;
    std::vector<int> Keys;
  } cases[] = {
      {platform::scan::kUp, {kKeyUp, 'q'}},
      {platform::scan::kDown, {kKeyDown, 'q'}},
      {platform::scan::kLeft, {kKeyLeft, 'q'}},
      {platform::scan::kRight, {kKeyRight, 'q'}},
      {platform::scan::kF1, {'q'}},
      {platform::scan::kHome, {'q'}},
      {platform::scan::kPgDn, {'q'}},
      {platform::scan::kDel, {'q'}},
  };
  for (const Case& c : cases) {
    TestDoor t;
    t.Keyboard.Extended(c.Scan);
    t.Keyboard.Type("q");
    std::vector<int> got;
    for (size_t i = 0; i < c.Keys.size(); ++i) got.push_back(WaitKey(t.Door));
    EXPECT_EQ(got, c.Keys) << int{c.Scan};
    EXPECT_FALSE(KeyWaiting(t.Door)) << int{c.Scan};
  }
}

TEST(Console, InputLineHandsOutStackedCommands) {
  TestDoor t;
  t.Line->Type("look;north;take\r");
  EXPECT_EQ(InputLine(t.Door), "look");
  EXPECT_EQ(InputLine(t.Door), "north");
  EXPECT_EQ(InputLine(t.Door), "take");
  EXPECT_EQ(t.Sent(), "look;north;take\r\nnorth\r\ntake\r\n");
  t.Line->Type(";\r");
  EXPECT_EQ(InputLine(t.Door), "");
  EXPECT_EQ(t.Door.Console.PendingCommands, "");
}

TEST(Console, InputLineEditsAndReplacesOddKeys) {
  TestDoor t;
  // DEL is Backspace, as 8 is: what xterm, tmux and telnet send for it.
  t.Line->Type("ab\bc\x1b[Ax\x7f\x82\r");
  EXPECT_EQ(InputLine(t.Door), "ac..");
  EXPECT_EQ(t.Sent(), "ab\b \bc.x\b \b.\r\n");
  t.Line->Type(
      "\x7f\x7f"
      "ok\r");
  EXPECT_EQ(InputLine(t.Door), "ok") << "DEL on an empty line does nothing";
  t.Line->Type("\b\r");
  EXPECT_EQ(InputLine(t.Door), "");
  t.Line->Type(std::string(300, 'w') + "\r");
  std::string long_line = InputLine(t.Door);
  EXPECT_EQ(long_line.size(), 255u);
}

}  // namespace
}  // namespace zw::door
