#include "door/config.h"

#include <gtest/gtest.h>

#include "platform/exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TempDir;
using testing::TestDoor;

TEST(ConfigLine, WordsAndRest) {
  ConfigLine c = SplitConfigLine("  SYSOPFIRST   Jean Luc  ");
  EXPECT_EQ(c.key, "SYSOPFIRST");
  EXPECT_EQ(c.rest, "Jean Luc");
  EXPECT_EQ(c.value, "JEAN");
  EXPECT_EQ(c.value2, "LUC");
  EXPECT_EQ(SplitConfigLine("sysopfirst x").key, "SYSOPFIRST");
  ConfigLine tab = SplitConfigLine("PORT2\t2F8 3");
  EXPECT_EQ(tab.key, "PORT2\t2F8");  // only the blank separates words
  ConfigLine longRest = SplitConfigLine("SYSOPLAST " + std::string(100, 'z'));
  EXPECT_EQ(longRest.rest.size(), 80u);
  EXPECT_EQ(SplitConfigLine("FOSSIL").value, "");
}

TEST(ConfigLine, CommentsAndEmptyLines) {
  struct Case {
    const char* line;
    bool skipped;
  } cases[] = {{"", true}, {"   ", true}, {"; note", true}, {" ;note", true}, {"a;b", true},
               {"x ;note", false}, {"STATUS OFF", false}};
  for (const Case& c : cases) EXPECT_EQ(SkipConfigLine(c.line), c.skipped) << c.line;
}

TEST(DoorNumbers, DecimalOrDollarHexElseZero) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"12", 12},     {"   12", 12}, {"12 ", 0},    {"-5", -5},  {"+7", 7},     {"$2F8", 0x2F8},
               {"$2f8", 0x2F8}, {"$", 0},     {"$G1", 0},    {"", 0},     {"1.5", 0},    {"0x10", 0},
               {"-", 0},        {"4294967297", 4294967297}};
  for (const Case& c : cases) EXPECT_EQ(ParseDoorNumber(c.text), c.value) << c.text;
  EXPECT_EQ(static_cast<uint8_t>(ParseDoorNumber("258")), 2);  // low bits kept
}

TEST(ConfigName, TheSuffixGoesBeforeTheExtension) {
  EXPECT_EQ(ConfigFileName("DOOR.CFG", "01"), "DOOR01.CFG");
  EXPECT_EQ(ConfigFileName("DOOR.CFG", ""), "DOOR.CFG");
  EXPECT_EQ(ConfigFileName("/etc/bbs.d/door.cfg", "1"), "/etc/bbs.d/door1.cfg");
  EXPECT_EQ(ConfigFileName("C:\\DOORS\\ZW", "2"), "C:\\DOORS\\ZW2");
}

// Runs StartDoor on a configuration file; the exit code, or -1 when it returned.
struct Started {
  TempDir dir;
  TestDoor t{false};
  int code = -1;

  Started(const std::string& config, std::vector<std::string> args = {}, const std::string& keys = "\r",
          const std::string& name = "door.cfg") {
    dir.Write("door.cfg", config);
    t.door.args = {name};
    for (auto& a : args) t.door.args.push_back(a);
    t.keyboard.Type(keys);
    try {
      StartDoor(t.door, name);
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
  }
  const DoorSession& s() const { return t.door.session; }
  bool Shows(const std::string& text) const { return t.Shows(text); }
};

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

TEST(StartDoor, KeysOfTheFile) {
  Started s(
      "  SYSOPFIRST   Jean Luc  \r\n"
      "sysoplast Picard\r\n"
      "STATUS off\r\n"
      "PORT1 3E8 5\r\n"
      "PORT2 $2F8 3\r\n"
      "PORT3 2E8\r\n"
      "STATFORE 15\r\nSTATBACK 258\r\n"
      "MONO\r\nCOLOR1\r\nXFOSSIL yes\r\nLOCKBAUD 38400\r\n"
      "MAXTIME\r\n"
      "GUESSES 9\r\n"
      "TELNET OFF\r\nCOMDEV2 /dev/My Modem \r\n");
  ASSERT_EQ(s.code, -1);
  EXPECT_EQ(s.s().FirstName, "JEAN LUC");  // an empty answer takes the sysop's names whole
  EXPECT_EQ(s.s().LastName, "PICARD");
  EXPECT_FALSE(s.s().StatusLineOn);
  EXPECT_EQ(s.s().PortBase[0], 0x3E8);
  EXPECT_EQ(s.s().PortIrq[0], 5);
  EXPECT_EQ(s.s().PortBase[1], 0);
  EXPECT_EQ(s.s().PortIrq[2], 0);
  EXPECT_EQ(s.s().StatusForeground, 15);
  EXPECT_EQ(s.s().StatusBackground, 2);
  EXPECT_FALSE(s.s().LocalColour);
  EXPECT_TRUE(s.s().ColourCodeOne);
  EXPECT_TRUE(s.s().UseFossil);
  EXPECT_TRUE(s.s().FossilPreset);
  EXPECT_EQ(s.s().LockedBaud, 38400);
  EXPECT_EQ(s.s().MaxMinutes, 0);
  EXPECT_EQ(s.s().TimeLimit, 0);
  EXPECT_FALSE(s.s().Telnet);
  EXPECT_EQ(s.s().ComDevice[1], "/dev/My Modem");
}

TEST(StartDoor, BadValuesEndWithInvalidParameter) {
  for (const char* line : {"BBSTYPE door.sys", "STATUS YES", "TELNET maybe", "BBSTYPE"}) {
    Started s(std::string(line) + "\r\n");
    EXPECT_EQ(s.code, 0) << line;
    EXPECT_TRUE(s.Shows("ERROR: Invalid parameter")) << line;
    EXPECT_EQ(s.t.video.pendingBells, 4);
  }
}

// "Invalid parameter" names neither the file nor the line: the row after it does.
TEST(StartDoor, AnInvalidValueIsNamedWithItsFileAndLine) {
  struct Case {
    const char* file;
    const char* detail;
  } cases[] = {
      {"STATUS YES\r\n", "  in door.cfg line 1: STATUS YES"},
      {"; the BBS\r\n\r\nBBSTYPE  door.sys\r\nSTATUS OFF\r\n", "  in door.cfg line 3: BBSTYPE  door.sys"},
      {"STATUS ON\nX\n\n TELNET maybe", "  in door.cfg line 4:  TELNET maybe"},
  };
  for (const Case& c : cases) {
    Started s(c.file);
    EXPECT_EQ(s.code, 0) << c.detail;
    int row = s.t.RowOf("ERROR: Invalid parameter");
    ASSERT_NE(row, 0) << c.detail;
    EXPECT_EQ(s.t.Trimmed(row + 1), c.detail);
    EXPECT_EQ(s.t.video.pendingBells, 4);
    EXPECT_EQ(s.t.clock.slept(), 2000);
  }
}

// A BBS's log shows both lines, written before the pause.
TEST(StartDoor, HeadlessTheErrorAndItsDetailGoToTheLogBeforeThePause) {
  TempDir dir;
  dir.Write("door.cfg", "MAXTIME 30\r\nSTATUS YES\r\n");
  TestDoor t(false);
  t.Headless();
  std::vector<int64_t> sleptAt;
  t.machine.log = [&](std::string_view text) {
    t.logged.emplace_back(text);
    sleptAt.push_back(t.clock.slept());
  };
  t.door.args = {"door.cfg"};
  EXPECT_THROW(StartDoor(t.door, "door.cfg"), platform::ProgramExit);
  EXPECT_EQ(t.logged, (std::vector<std::string>{"ERROR: Invalid parameter", "  in door.cfg line 2: STATUS YES"}));
  EXPECT_EQ(sleptAt, (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(t.clock.slept(), 2000);
}

// With /M the door opens a name of its own making: the row after the error
// says where it looked.
TEST(StartDoor, AMissingFileIsNamedWithTheDirectoryTried) {
  TempDir dir;
  dir.Write("door.cfg", "");
  struct Case {
    std::string config;
    std::string detail;
  } cases[] = {
      {"door.cfg", "  no file door7.cfg (in any case) in " + dir.path()},
      {"conf/door.cfg", "  no directory conf (in any case) in " + dir.path()},
      {dir.path() + "/DOOR.CFG", "  no file DOOR7.CFG (in any case) in " + dir.path()},
  };
  for (const Case& c : cases) {
    TestDoor t(false);
    t.door.args = {c.config, "/M7"};
    EXPECT_THROW(StartDoor(t.door, c.config), platform::ProgramExit);
    int row = t.RowOf("ERROR: Configuration file, ");
    ASSERT_NE(row, 0) << c.config;
    EXPECT_EQ(t.Trimmed(row + 1), c.detail);
  }
}

TEST(StartDoor, SwitchesAndTheFileThatOverridesThem) {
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
}

TEST(StartDoor, AConfigurationFileNamedByAnAbsolutePathIsNoSwitch) {
  // /proc/self/cwd is the test's own directory; read as a switch, the name
  // would set the drop-file path (as /var... would turn the screen off).
  Started s("", {}, "\r", "/proc/self/cwd/door.cfg");
  ASSERT_EQ(s.code, -1);
  Started plain("");
  EXPECT_EQ(s.s().DropFilePath, plain.s().DropFilePath);
  Started later("", {"/proc/x"}, "\r", "/proc/self/cwd/door.cfg");
  EXPECT_EQ(later.s().DropFilePath, "ROC/X\\") << "a later parameter is still a switch";
}

TEST(StartDoor, TheLocalSwitchWinsOverTheDropFile) {
  Started s("BBSTYPE DOORSYS\r\n", {"/L"});
  EXPECT_EQ(s.code, -1);
  EXPECT_TRUE(s.s().LocalOnly);
  Started d("BBSTYPE doorsys\r\n");
  EXPECT_EQ(d.code, 0);
  EXPECT_TRUE(d.Shows("ERROR: Cannot load DOOR.SYS"));
}

TEST(StartDoor, TheSuffixNamesAnotherFile) {
  TempDir dir;
  dir.Write("DOOR1.CFG", "SYSOPFIRST One\r\n");
  dir.Write("door12.cfg", "SYSOPFIRST Twelve\r\n");
  for (auto [suffix, name] : {std::pair{"/M1", "ONE"}, std::pair{"/m123", "TWELVE"}}) {
    TestDoor t(false);
    t.door.args = {"door.cfg", suffix};
    t.keyboard.Type("\r");
    StartDoor(t.door, "door.cfg");
    EXPECT_EQ(t.door.session.FirstName, name);
  }
  TestDoor t(false);
  t.door.args = {"door.cfg", "/M7"};
  EXPECT_THROW(StartDoor(t.door, "door.cfg"), platform::ProgramExit);
  EXPECT_TRUE(t.Shows("ERROR: Configuration file, door7.cfg, is missing!"));
}

TEST(StartDoor, ALongLineIsReadAsIts255FirstCharacters) {
  std::string line = "SYSOPFIRST " + std::string(250, 'a') + "XYZ";
  Started s(line + "\r\nSTATUS OFF\r\n");
  EXPECT_EQ(s.s().SysopFirstName, std::string(30, 'a'));
  EXPECT_FALSE(s.s().StatusLineOn);
}

TEST(StartDoor, AFileOfGarbageStartsWithItsDefaults) {
  std::string garbage;
  for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  Started s(garbage);
  EXPECT_TRUE(s.code == -1 || s.code == 0);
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
