#include "door/startup.h"

#include <gtest/gtest.h>

#include "door/startup_test.h"
#include "platform/exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TempDir;
using testing::TestDoor;

TEST(StartDoor, DefaultsAndTheLocalLogon) {
  Started s("");
  ASSERT_EQ(s.code, -1);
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
  EXPECT_FALSE(s.t.machine.exits.empty());
}

TEST(StartDoor, WithoutAKeyboardALocalLogonCannotTakeACaller) {
  TempDir dir;
  dir.Write("door.cfg", "");
  TestDoor t(false);
  t.machine.keyboardPresent = false;
  EXPECT_THROW(StartDoor(t.door, "door.cfg"), platform::ProgramExit);
  EXPECT_TRUE(t.Shows("ERROR: Local logon needs a keyboard"));
}

TEST(StartDoor, WithoutAKeyboardADropFilesLocalCallEndsAtOnce) {
  for (bool handle : {false, true}) {
    TempDir dir;
    dir.Write("door.cfg", "BBSTYPE DOOR32\r\n");
    // Comm type 0: a local call.
    dir.Write("DOOR32.SYS", "0\r\n0\r\n38400\r\nBBS\r\n1\r\nJane Doe\r\nJane\r\n50\r\n60\r\n1\r\n1\r\n");
    TestDoor t(false);
    t.machine.keyboardPresent = false;
    t.door.args = {"door.cfg", "/P" + dir.path()};
    if (handle) t.door.args.push_back("/H5");
    int code = -1;
    try {
      StartDoor(t.door, "door.cfg");
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0);
    int row = t.RowOf("ERROR: Local call needs a keyboard: standard input is not a terminal");
    ASSERT_NE(row, 0);
    EXPECT_EQ(t.Trimmed(row + 1), handle ? "  the drop file names no port (a local call); the line from /H is not used"
                                         : "  the drop file names no port, so the call is local");
  }
}

}  // namespace
}  // namespace zw::door
