#include "door/console.h"

#include <gtest/gtest.h>

#include "platform/os/exit.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TestDoor;

struct ColourCase {
  int foreground, background;        // what the console believes the caller shows
  int newForeground, newBackground;  // -1: not part of the call
  const char* sent;
};

void Believe(TestDoor& t, int fg, int bg) {
  t.door.console.CurrentForeground = static_cast<uint8_t>(fg);
  t.door.console.CurrentBackground = static_cast<uint8_t>(bg);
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
    Believe(t, c.foreground, c.background);
    SetColour(t.door, c.newForeground);
    EXPECT_EQ(t.Sent(), c.sent) << c.foreground << " -> " << c.newForeground;
    int expected = c.newForeground <= 31 ? c.newForeground : c.foreground;
    EXPECT_EQ(t.door.console.CurrentForeground, expected);
  }
}

TEST(Console, SetBackgroundAndSetColours) {
  ColourCase cases[] = {
      {7, 3, -1, 0, "\x1b[0m"}, {12, 3, -1, 0, "\x1b[40m"}, {12, 0, -1, 4, "\x1b[41m"},
      {12, 4, -1, 4, ""},       {12, 4, -1, 8, ""},
  };
  for (const ColourCase& c : cases) {
    TestDoor t;
    Believe(t, c.foreground, c.background);
    SetBackground(t.door, c.newBackground);
    EXPECT_EQ(t.Sent(), c.sent);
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
    Believe(t, c.foreground, c.background);
    SetColours(t.door, c.newForeground, c.newBackground);
    EXPECT_EQ(t.Sent(), c.sent) << c.foreground << "/" << c.background << " -> " << c.newForeground << "/"
                                << c.newBackground;
  }
}

TEST(Console, ColoursReachTheLocalScreenUnlessMono) {
  TestDoor t;
  SetColours(t.door, 14, 1);
  EXPECT_EQ(t.door.screen.attribute(), 0x1E);
  t.door.session.LocalColour = false;
  SetColour(t.door, 4);
  EXPECT_EQ(t.door.screen.attribute(), 0x1E);
  EXPECT_EQ(t.door.console.LocalForeground, 4);
}

TEST(Console, TextGoesToTheCallerAndTheLocalScreen) {
  TestDoor t;
  MoveCursor(t.door, 5, 12);
  PrintText(t.door, "abc");
  ClearToEol(t.door);
  PrintLine(t.door, "de");
  ClearScreen(t.door);
  EXPECT_EQ(t.Sent(), "\x1b[12;5fabc\x1b[Kde\r\n\x1b[2J\x1b[H");
  PrintText(t.door, "x");
  EXPECT_EQ(t.Row(1).substr(0, 1), "x");
}

TEST(Console, ALineOf254CharactersLosesItsLineFeed) {
  TestDoor t;
  PrintLine(t.door, std::string(254, 'a'));
  EXPECT_EQ(t.Sent(), std::string(254, 'a') + "\r");
}

TEST(Console, LocalOnlySendsNothingAndNeverLooksAtTheCarrier) {
  TestDoor t(false);
  t.line->set_carrier(false);
  PrintLine(t.door, "hello");
  SetColour(t.door, 12);
  ClearScreen(t.door);
  t.keyboard.Type("k");
  EXPECT_EQ(WaitKey(t.door), 'k');
  EXPECT_EQ(t.Sent(), "");
}

TEST(Console, WithTheLocalScreenOffTextOnlyMovesTheCursor) {
  TestDoor t;
  t.door.session.LocalScreenOff = true;
  t.door.screen.MoveCursor(10, 3);
  PrintText(t.door, "abc");
  EXPECT_EQ(t.door.screen.CursorColumn(), 13);
  EXPECT_EQ(t.Row(3), std::string(80, ' '));
  EXPECT_EQ(t.Sent(), "abc");
}

TEST(Console, LostCarrierEndsTheProgramFromOutput) {
  TestDoor t;
  t.line->set_carrier(false);
  try {
    PrintText(t.door, "x");
    FAIL() << "did not end";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(t.Sent(), "");
  EXPECT_EQ(t.Row(2).substr(0, 34), "Carrier Dropped, returning to BBS.");
}

struct KeyCase {
  const char* remote;
  std::vector<int> keys;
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
    t.line->Type(c.remote);
    std::vector<int> got;
    for (size_t i = 0; i < c.keys.size(); ++i) got.push_back(WaitKey(t.door));
    EXPECT_EQ(got, c.keys) << ::testing::PrintToString(std::string(c.remote));
  }
}

TEST(Console, AnUnendingSequenceEndsAfterItsFirstBytes) {
  TestDoor t;
  t.line->Type("\x1b[" + std::string(100, '1') + "A");
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) got.push_back(WaitKey(t.door));
  EXPECT_EQ(got, (std::vector<int>{'1', '1', '1'})) << "the rest of a sequence too long to be one counts as keys";
}

TEST(Console, OnlyAnEscapeWaitsForMore) {
  TestDoor t;
  t.line->Type("a");
  WaitKey(t.door);
  EXPECT_EQ(t.clock.slept(), 0);
  t.line->Type("\x1b");
  EXPECT_EQ(WaitKey(t.door), 27);
  EXPECT_GE(t.clock.slept(), 20);
  EXPECT_LT(t.clock.slept(), 40);
}

TEST(Console, LocalKeysAndExtendedKeys) {
  TestDoor t;
  t.keyboard.Extended(72);
  t.keyboard.Type("q");
  EXPECT_EQ(WaitKey(t.door), 72);  // a local cursor key arrives as its scan code
  EXPECT_EQ(WaitKey(t.door), 'q');
  EXPECT_FALSE(KeyWaiting(t.door));
  t.line->Type("z");
  EXPECT_TRUE(KeyWaiting(t.door));
}

TEST(Console, InputLineHandsOutStackedCommands) {
  TestDoor t;
  t.line->Type("look;north;take\r");
  EXPECT_EQ(InputLine(t.door), "look");
  EXPECT_EQ(InputLine(t.door), "north");
  EXPECT_EQ(InputLine(t.door), "take");
  EXPECT_EQ(t.Sent(), "look;north;take\r\nnorth\r\ntake\r\n");
  t.line->Type(";\r");
  EXPECT_EQ(InputLine(t.door), "");
  EXPECT_EQ(t.door.console.PendingCommands, "");
}

TEST(Console, InputLineEditsAndReplacesOddKeys) {
  TestDoor t;
  // DEL is Backspace, as 8 is: what xterm, tmux and telnet send for it.
  t.line->Type("ab\bc\x1b[Ax\x7f\x82\r");
  EXPECT_EQ(InputLine(t.door), "ac..");
  EXPECT_EQ(t.Sent(), "ab\b \bc.x\b \b.\r\n");
  t.line->Type(
      "\x7f\x7f"
      "ok\r");
  EXPECT_EQ(InputLine(t.door), "ok") << "DEL on an empty line does nothing";
  t.line->Type("\b\r");
  EXPECT_EQ(InputLine(t.door), "");
  t.line->Type(std::string(300, 'w') + "\r");
  std::string long_line = InputLine(t.door);
  EXPECT_EQ(long_line.size(), 255u);
}

}  // namespace
}  // namespace zw::door
