/*
 * Runs the switches through two paths: a whole door start from a configuration text plus
 * parameters, and direct calls on a test door. Together the cases pin down who wins when the
 * command line and the file disagree, that the last of several equal switches counts, and that the
 * first parameter is not taken as a switch. In these starts Code is -1 where the door comes up and
 * 0 where it stops on an error.
 */
#include "door/switches.h"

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

TEST(Switches, SwitchesAndTheFileThatOverridesThem) {
  // The file's COMPORT 2 beats /c1; the node, path and baud, which the file does not mention, keep
  // the switches' values.
  Started s("COMPORT 2\r\n", {"/c1", "/n7", "/pc:\\bbs", "/R", "/W", "/b19200"});
  EXPECT_EQ(s.s().ComPort, 2);
  EXPECT_EQ(s.s().NodeNumber, 7);
  EXPECT_EQ(s.s().DropFilePath, "C:\\BBS\\");
  EXPECT_EQ(s.s().GraphicsMode, 5);
  EXPECT_TRUE(s.s().Dos5Idle);
  EXPECT_EQ(s.s().LockedBaud, 19200);
  Started p("", {"/P"});
  EXPECT_EQ(p.s().DropFilePath, "\\");
  Started h("", {"/H5"});
  EXPECT_EQ(h.s().LineHandle, 5);
  EXPECT_FALSE(h.s().LineModeNode);
  Started t("", {"/t"});
  EXPECT_TRUE(t.s().LineModeNode);
}

// /E sets the charset of one call, over whatever CHARSET says.
TEST(Switches, TheCharsetSwitchWinsOverTheFile) {
  // In the second row two known words follow each other, and the later one, UTF8, beats both
  // /EAUTO and the file's CP437.
  struct Case {
    std::string Config;
    std::vector<std::string> Args;
    door::Charset Charset;
  } cases[] = {
      {"CHARSET UTF8\r\n", {"/ecp437"}, Charset::Cp437},
      {"CHARSET CP437\r\n", {"/EAUTO", "/EUTF8"}, Charset::Utf8},
      {"", {"/Eauto"}, Charset::Auto},
      {"CHARSET UTF-8\r\n", {}, Charset::Utf8},
      {"", {"/Eutf-8"}, Charset::Utf8},
      {"CHARSET UTF8\r\n", {"/Ebogus", "/E"}, Charset::Utf8},  // words it does not know change nothing
  };
  for (const auto& c : cases) {
    Started s(c.Config, c.Args);
    ASSERT_EQ(s.Code, -1);
    EXPECT_EQ(s.s().CharsetSetting, c.Charset) << c.Config << (c.Args.empty() ? "" : c.Args[0]);
  }
}

TEST(Switches, TheLineHandleBeforeTheDoorStartsIsTheOneTheSwitchesSet) {
  // The limit counts characters, not value: 00012 passes with five, 123456 fails with six. /H9 in
  // first place stands for the file name, and "/ H5" has a blank for its letter.
  struct Case {
    std::vector<std::string> Args;
    int Handle;
  } cases[] = {
      {{"door.cfg", "/H5"}, 5},
      {{"door.cfg", "/h7"}, 7},
      {{"door.cfg", "/H00012"}, 12},
      {{"door.cfg", "/H99999"}, 99999},
      {{"door.cfg", "/H"}, -1},
      {{"door.cfg", "/H5x"}, -1},
      {{"door.cfg", "/H-1"}, -1},
      {{"door.cfg", "/H123456"}, -1},
      {{"door.cfg", "/H3", "/H4"}, 4},
      {{"door.cfg", "/H3", "/Hx"}, -1},
      {{"/H9", "/N2"}, -1},
      {{"door.cfg", "H5", "/ H5"}, -1},
      {{}, -1},
  };
  for (const Case& c : cases) {
    std::string label = c.Args.empty() ? "(none)" : c.Args.back();
    EXPECT_EQ(LineHandleSwitch(c.Args), c.Handle) << label;
    TestDoor t;
    t.Door.Args = c.Args;
    // The early look and the full pass must give the same handle, also for no arguments at all.
    ApplySwitches(t.Door);
    EXPECT_EQ(t.Door.Session.LineHandle, c.Handle) << label;
  }
}

TEST(Switches, AConfigurationFileNamedByAnAbsolutePathIsNoSwitch) {
  // /proc/self/cwd is the test's own directory; read as a switch, the name
  // would set the drop-file path (as /var... would turn the screen off).
  Started s("", {}, "\r", "/proc/self/cwd/door.cfg");
  ASSERT_EQ(s.Code, -1);
  Started plain("");
  EXPECT_EQ(s.s().DropFilePath, plain.s().DropFilePath);
  Started later("", {"/proc/x"}, "\r", "/proc/self/cwd/door.cfg");
  EXPECT_EQ(later.s().DropFilePath, "ROC/X\\") << "a later parameter is still a switch";
}

TEST(Switches, TheLocalSwitchWinsOverTheDropFile) {
  Started s("BBSTYPE DOORSYS\r\n", {"/L"});
  EXPECT_EQ(s.Code, -1);
  EXPECT_TRUE(s.s().LocalOnly);
  // Without /L the same kind of setting makes the start load DOOR.SYS, which fails here and ends
  // it.
  Started d("BBSTYPE doorsys\r\n");
  EXPECT_EQ(d.Code, 0);
  EXPECT_TRUE(d.Shows("ERROR: Cannot load DOOR.SYS"));
}

TEST(Switches, TheSuffixNamesAnotherFile) {
  TempDir dir;
  dir.Write("DOOR1.CFG", "SYSOPFIRST One\r\n");
  dir.Write("door12.cfg", "SYSOPFIRST Twelve\r\n");
  // /m123 is cut to "12", and DOOR1.CFG is found although the name asked for is in lower case.
  for (auto [suffix, name] : {std::pair{"/M1", "ONE"}, std::pair{"/m123", "TWELVE"}}) {
    TestDoor t(false);
    t.Door.Args = {"door.cfg", suffix};
    t.Keyboard.Type("\r");
    StartDoor(t.Door, "door.cfg");
    EXPECT_EQ(t.Door.Session.FirstName, name);
  }
  TestDoor t(false);
  t.Door.Args = {"door.cfg", "/M7"};
  EXPECT_THROW(StartDoor(t.Door, "door.cfg"), platform::ProgramExit);
  EXPECT_TRUE(t.Shows("ERROR: Configuration file, door7.cfg, is missing!"));
}

}  // namespace
}  // namespace zw::door
