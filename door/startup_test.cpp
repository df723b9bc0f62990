#include "door/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/startup_test.h"
#include "platform/os/exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TempDir;
using testing::TestDoor;

TEST(StartDoor, DefaultsAndTheLocalLogon) {
  Started s("");
  ASSERT_EQ(s.Code, -1);
  EXPECT_EQ(s.s().FirstName, "TOLV");
  EXPECT_EQ(s.s().LastName, "MERKA");
  EXPECT_TRUE(s.s().LocalOnly);
  EXPECT_TRUE(s.s().StatusLineOn);
  EXPECT_EQ(s.s().TimeLimit, 120);
  EXPECT_EQ(s.s().SecurityLevel, 255);
  EXPECT_EQ(s.s().NodeNumber, 1);
  EXPECT_EQ(s.s().PortBase[1], 0x2F8);
  EXPECT_EQ(s.s().PortIrq[2], 4);
  EXPECT_TRUE(s.Shows("No Multiplexer Detected"));
  EXPECT_FALSE(s.T.Machine.Exits.empty());
}

TEST(StartDoor, WithoutAKeyboardALocalLogonCannotTakeACaller) {
  TempDir dir;
  dir.Write("door.cfg", "");
  TestDoor t(false);
  t.Machine.KeyboardPresent = false;
  EXPECT_THROW(StartDoor(t.Door, "door.cfg"), platform::ProgramExit);
  EXPECT_TRUE(t.Shows("ERROR: Local logon needs a keyboard"));
}

TEST(StartDoor, WithoutAKeyboardADropFilesLocalCallEndsAtOnce) {
  for (bool handle : {false, true}) {
    TempDir dir;
    dir.Write("door.cfg", "BBSTYPE DOOR32\r\n");
    // Comm type 0: a local call.
    dir.Write("DOOR32.SYS", "0\r\n0\r\n38400\r\nBBS\r\n1\r\nJane Doe\r\nJane\r\n50\r\n60\r\n1\r\n1\r\n");
    TestDoor t(false);
    t.Machine.KeyboardPresent = false;
    t.Door.Args = {"door.cfg", "/P" + dir.path()};
    if (handle) t.Door.Args.push_back("/H5");
    int code = -1;
    try {
      StartDoor(t.Door, "door.cfg");
    } catch (const platform::ProgramExit& e) {
      code = e.Code;
    }
    EXPECT_EQ(code, 0);
    int row = t.RowOf("ERROR: Local call needs a keyboard: standard input is not a terminal");
    ASSERT_NE(row, 0);
    EXPECT_EQ(t.Trimmed(row + 1), handle ? "  the drop file names no port (a local call); the line from /H is not used"
                                         : "  the drop file names no port, so the call is local");
  }
}

// A DOOR.SYS for Jane Caller on COM1 with these graphics (line 20).
std::string CallersDoorSys(const std::string& graphics) {
  std::vector<std::string> doorSys(20, "");
  doorSys[0] = "COM1:";
  doorSys[4] = "38400";
  doorSys[9] = "Jane Caller";
  doorSys[18] = "30";
  doorSys[19] = graphics;
  std::string lines;
  for (const std::string& line : doorSys) lines += line + "\r\n";
  return lines;
}

// Everything a caller's terminal gets before the game draws: the RIP query
// in black, the status colours for a plain ANSI caller, then green on black.
TEST(StartDoor, WhatTheCallerReceivesWhileTheDoorStarts) {
  struct Case {
    const char* Config;
    const char* Graphics;  // DOOR.SYS line 20
    const char* Sent;
  } cases[] = {
      {"", "GR", "\x1b[0;30m\r\n\x1b[!\r\n\x1b[44m\x1b[32;40m"},
      {"STATFORE 14\r\nSTATBACK 0\r\n", "GR", "\x1b[0;30m\r\n\x1b[!\r\n\x1b[1;33m\x1b[0;32m"},
      {"STATFORE 14\r\n", "GR", "\x1b[0;30m\r\n\x1b[!\r\n\x1b[1;33m\x1b[44m\x1b[0;32m"},
      {"", "NG", "\x1b[0;30m\r\n\x1b[!\r\n\x1b[32m"},
      {"", "RIP", "\x1b[32m"},
      // AUTO asks for the cursor around a character before the RIP query;
      // this terminal answers nothing, so it stays CP437.
      {"CHARSET AUTO\r\n", "GR", "\x1b[0;30m\r\n\x1b[6n\xef\xbb\xbf\x1b[6n\x1b[!\r\n\x1b[44m\x1b[32;40m"},
      // UTF8 has nothing to send at start-up that is not ASCII.
      {"CHARSET UTF8\r\n", "GR", "\x1b[0;30m\r\n\x1b[!\r\n\x1b[44m\x1b[32;40m"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("DOOR.SYS", CallersDoorSys(c.Graphics));
    Started s(std::string("BBSTYPE DOORSYS\r\n") + c.Config, {"/P" + dir.path()});
    ASSERT_EQ(s.Code, -1) << c.Config << c.Graphics;
    EXPECT_FALSE(s.s().LocalOnly);
    EXPECT_EQ(s.T.Sent(), c.Sent) << c.Config << c.Graphics;
    bool utf8 = std::string(c.Config) == "CHARSET UTF8\r\n";
    EXPECT_EQ(s.s().Utf8Terminal, utf8) << c.Config;
    EXPECT_EQ(s.T.Line->utf8(), utf8) << c.Config;
  }
}

// Line mode is settled before anything is sent, so a line-mode caller gets
// neither the RIP query nor a colour; the caller's choice is asked for only
// under LINEMODE YES and not when the node's switch has settled it.
TEST(StartDoor, LineModeIsSettledBeforeAnythingIsSent) {
  struct Case {
    const char* Config;
    const char* Switch;
    const char* Graphics;  // DOOR.SYS line 20
    bool Chosen;           // what the caller chose on an earlier call
    bool LineMode, Ask, AskedForChoice;
  } cases[] = {
      {"", "", "NG", true, false, false, false},
      {"LINEMODE NO\r\n", "", "NG", true, false, false, false},
      {"LINEMODE YES\r\n", "", "NG", false, true, true, true},
      {"LINEMODE YES\r\n", "", "NG", true, true, false, true},
      {"LINEMODE YES\r\n", "", "GR", true, true, false, true},
      {"LINEMODE YES\r\n", "", "GR", false, false, false, true},
      {"", "/T", "GR", false, true, false, false},
      {"LINEMODE YES\r\n", "/t", "NG", false, true, false, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.Config) + c.Switch + " " + c.Graphics + (c.Chosen ? " chosen" : "");
    TempDir dir;
    dir.Write("DOOR.SYS", CallersDoorSys(c.Graphics));
    dir.Write("door.cfg", std::string("BBSTYPE DOORSYS\r\n") + c.Config);
    TestDoor t(false);
    t.Door.Args = {"door.cfg", "/P" + dir.path()};
    if (*c.Switch) t.Door.Args.emplace_back(c.Switch);
    bool asked = false;
    t.Door.CallerChoseLineMode = [&](Door& door) {
      asked = true;
      EXPECT_EQ(door.Session.FirstName, "JANE") << what;  // the drop file is read by then
      return c.Chosen;
    };
    StartDoor(t.Door, "door.cfg");
    EXPECT_EQ(t.Door.Session.LineMode, c.LineMode) << what;
    EXPECT_EQ(t.Door.Session.LineModeAsk, c.Ask) << what;
    EXPECT_EQ(asked, c.AskedForChoice) << what;
    const std::string sent = t.Sent();
    if (c.LineMode) {
      EXPECT_EQ(sent, "") << what;
    } else {
      EXPECT_NE(sent.find("\x1b[!"), std::string::npos) << what;
    }
  }
}

// A door used once already starts over: nothing held back from before
// reaches the caller's first key, line or display file.
TEST(StartDoor, EveryModuleStartsFromItsStartValues) {
  TempDir dir;
  dir.Write("door.cfg", "");
  TestDoor t(false);
  t.Door.Args = {"door.cfg"};
  auto& con = t.Door.Console;
  con.PendingKey = 'x';
  con.PendingCommands = "north;take";
  con.PollCounter = 500;
  con.DisplayFileMode = true;
  t.Door.Ansi.InEscape = true;
  t.Door.Ansi.EscapeBuffer = "[1;3";
  t.Door.Ansi.AnsiBold = true;
  t.Door.Status.StatusNeedsFullDraw = false;
  t.Door.Switches.ConfigSuffix = "9";
  t.Door.Switches.LocalLogon = true;
  t.Keyboard.Type("\r");
  StartDoor(t.Door, "door.cfg");
  EXPECT_EQ(con.PendingKey, 0);
  EXPECT_EQ(con.PendingCommands, "");
  EXPECT_EQ(con.PollCounter, 0);
  EXPECT_FALSE(con.DisplayFileMode);
  EXPECT_EQ(con.DefaultForeground, 7);
  EXPECT_EQ(con.DefaultBackground, 0);
  EXPECT_EQ(con.CurrentForeground, 2) << "green on black after the multitasker line";
  EXPECT_EQ(con.CurrentBackground, 0);
  EXPECT_FALSE(t.Door.Ansi.InEscape);
  EXPECT_EQ(t.Door.Ansi.EscapeBuffer, "");
  EXPECT_FALSE(t.Door.Ansi.AnsiBold);
  EXPECT_TRUE(t.Door.Status.StatusNeedsFullDraw);
  EXPECT_EQ(t.Door.Switches.ConfigSuffix, "");
  EXPECT_FALSE(t.Door.Switches.LocalLogon);
}

}  // namespace
}  // namespace zw::door
