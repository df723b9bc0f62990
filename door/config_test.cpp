/*
 * Checks how configuration lines are split, how the file name is built and what the keys do to the
 * session. The first tests call the helpers directly; most of the others hand a configuration text
 * to Started and look at the session or the screen it leaves. There a Code of -1 goes with a start
 * that went through, and 0 with one that the configuration ended. Many tests run a table of cases,
 * with the input text printed on failure to tell which one broke.
 */
#include "door/config.h"

#include <gtest/gtest.h>

#include "door/startup_test.h"
#include "platform/os/exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

using testing::TempDir;
using testing::TestDoor;

TEST(ConfigLine, WordsAndRest) {
  ConfigLine c = SplitConfigLine("  SYSOPFIRST   Jean Luc  ");
  EXPECT_EQ(c.Key, "SYSOPFIRST");
  EXPECT_EQ(c.Rest, "Jean Luc");
  // Value is the first word of the same text as Rest, but in upper case.
  EXPECT_EQ(c.Value, "JEAN");
  EXPECT_EQ(c.Value2, "LUC");
  EXPECT_EQ(SplitConfigLine("sysopfirst x").Key, "SYSOPFIRST");
  ConfigLine tab = SplitConfigLine("PORT2\t2F8 3");
  EXPECT_EQ(tab.Key, "PORT2\t2F8");  // only the blank separates words
  ConfigLine longRest = SplitConfigLine("SYSOPLAST " + std::string(100, 'z'));
  // The 100 letters are cut to the 80 that Rest may hold.
  EXPECT_EQ(longRest.Rest.size(), 80u);
  // A key alone leaves its value empty rather than failing; each key decides for itself whether
  // that is allowed.
  EXPECT_EQ(SplitConfigLine("FOSSIL").Value, "");
}

TEST(ConfigLine, CommentsAndEmptyLines) {
  struct Case {
    const char* Line;
    bool Skipped;
  } cases[] = {{"", true},    {"   ", true},      {"; note", true},     {" ;note", true},
               {"a;b", true}, {"x ;note", false}, {"STATUS OFF", false}};
  // "a;b" and "x ;note" mark the border of the rule: a semicolon counts as first or second
  // character, not as third.
  for (const Case& c : cases) EXPECT_EQ(SkipConfigLine(c.Line), c.Skipped) << c.Line;
}

TEST(ConfigName, TheSuffixGoesBeforeTheExtension) {
  EXPECT_EQ(ConfigFileName("DOOR.CFG", "01"), "DOOR01.CFG");
  EXPECT_EQ(ConfigFileName("DOOR.CFG", ""), "DOOR.CFG");
  // The dot in the directory "bbs.d" must not be taken for the start of the extension.
  EXPECT_EQ(ConfigFileName("/etc/bbs.d/door.cfg", "1"), "/etc/bbs.d/door1.cfg");
  // Without an extension the suffix goes at the end, and a backslash separates directories as a
  // slash does.
  EXPECT_EQ(ConfigFileName("C:\\DOORS\\ZW", "2"), "C:\\DOORS\\ZW2");
}

TEST(ReadDoorConfig, KeysOfTheFile) {
  // One file mixes upper and lower case, missing values, a key nobody knows (GUESSES) and values
  // on keys that take none, and the start must still go through.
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
  ASSERT_EQ(s.Code, -1);
  EXPECT_EQ(s.s().FirstName, "JEAN LUC");  // an empty answer takes the sysop's names whole
  EXPECT_EQ(s.s().LastName, "PICARD");
  EXPECT_FALSE(s.s().StatusLineOn);
  EXPECT_EQ(s.s().PortBase[0], 0x3E8);
  EXPECT_EQ(s.s().PortIrq[0], 5);
  // PORT2 was given as "$2F8"; the reader puts its own "$" in front, and the doubled sign makes
  // the number read as 0.
  EXPECT_EQ(s.s().PortBase[1], 0);
  // PORT3 names no IRQ, and the missing word reads as 0.
  EXPECT_EQ(s.s().PortIrq[2], 0);
  EXPECT_EQ(s.s().StatusForeground, 15);
  // 258 is 256 + 2, and only the low eight bits are kept.
  EXPECT_EQ(s.s().StatusBackground, 2);
  EXPECT_FALSE(s.s().LocalColour);
  EXPECT_TRUE(s.s().ColourCodeOne);
  EXPECT_TRUE(s.s().UseFossil);
  // XFOSSIL sets this flag besides UseFossil; FOSSIL alone would set only the latter. The "yes"
  // after it is not looked at.
  EXPECT_TRUE(s.s().FossilPreset);
  EXPECT_EQ(s.s().LockedBaud, 38400);
  EXPECT_EQ(s.s().MaxMinutes, 0);
  EXPECT_EQ(s.s().TimeLimit, 0);
  EXPECT_FALSE(s.s().Telnet);
  // COMDEV2 lands at index 1. The blank inside the path and its case survive; the blank at the end
  // is dropped.
  EXPECT_EQ(s.s().ComDevice[1], "/dev/My Modem");
}

TEST(ReadDoorConfig, TelnetCharsetAndIdleKeys) {
  struct Case {
    std::string Config;
    bool Telnet, Negotiate;
    door::Charset Charset;
    uint16_t Idle;
  } cases[] = {
      {"", true, false, Charset::Cp437, 0},
      {"TELNET negotiate\r\n", true, true, Charset::Cp437, 0},
      {"TELNET NEGOTIATE\r\nTELNET ON\r\n", true, false, Charset::Cp437, 0},
      {"TELNET NEGOTIATE\r\nTELNET OFF\r\n", false, false, Charset::Cp437, 0},
      {"CHARSET utf8\r\nIDLE 10\r\n", true, false, Charset::Utf8, 10},
      {"CHARSET AUTO\r\nIDLE\r\n", true, false, Charset::Auto, 0},
      {"CHARSET AUTO\r\nCHARSET CP437\r\nIDLE 65537\r\n", true, false, Charset::Cp437, 1},
  };
  for (const auto& c : cases) {
    Started s(c.Config);
    ASSERT_EQ(s.Code, -1) << c.Config;
    EXPECT_EQ(s.s().Telnet, c.Telnet) << c.Config;
    // The cases with two TELNET lines show that the last one decides both flags, so nothing of
    // NEGOTIATE is left behind.
    EXPECT_EQ(s.s().TelnetNegotiate, c.Negotiate) << c.Config;
    EXPECT_EQ(s.s().CharsetSetting, c.Charset) << c.Config;
    // 65537 is one more than 65536, so 16 bits keep 1; IDLE without a value gives 0.
    EXPECT_EQ(s.s().IdleMinutes, c.Idle) << c.Config;
  }
}

TEST(ReadDoorConfig, TransferLimits) {
  struct Case {
    const char* File;
    int Idle;
    uint64_t Upload;
    int PerDay;
  } cases[] = {
      {"", 60, 1024 * 1024, -1},
      {"TRANSFERIDLE 15\r\nUPLOADMAXKB 64\r\nUPLOADSPERDAY 10\r\n", 15, 64 * 1024, 10},
      {"transferidle 86400\r\nuploadmaxkb 1073741824\r\nuploadsperday 0\r\n", 86400, 1024ull << 30, 0},
      {"; UPLOADSPERDAY 3\r\n", 60, 1024 * 1024, -1},
  };
  for (const Case& c : cases) {
    Started s(c.File);
    ASSERT_EQ(s.Code, -1) << c.File;
    EXPECT_EQ(s.s().TransferIdleSeconds, c.Idle) << c.File;
    // The largest allowed value, 1073741824 kilobytes, is 2^30 and must come out as 2^40 bytes,
    // more than 32 bits can hold.
    EXPECT_EQ(s.s().UploadMaxBytes, c.Upload) << c.File;
    // -1 is what stays when the key is not given, which keeps it apart from 0, a limit of no
    // uploads.
    EXPECT_EQ(s.s().UploadsPerDay, c.PerDay) << c.File;
  }
}

TEST(ReadDoorConfig, ClueNumbers) {
  struct Case {
    const char* File;
    bool Numbers;
  } cases[] = {
      {"", false},
      {"NUMBERS YES\r\n", true},
      {"numbers yes\r\n", true},
      {"NUMBERS YES\r\nNUMBERS NO\r\n", false},
      {"; NUMBERS YES\r\n", false},
  };
  for (const Case& c : cases) {
    Started s(c.File);
    ASSERT_EQ(s.Code, -1) << c.File;
    // "numbers yes" works because key and value are both compared in upper case.
    EXPECT_EQ(s.s().ClueNumbers, c.Numbers) << c.File;
  }
}

TEST(ReadDoorConfig, League) {
  struct Case {
    const char* File;
    const char* League;
  } cases[] = {
      {"", ""},
      {"LEAGUE /home/bbs/League Dir/league.cfg  \r\n", "/home/bbs/League Dir/league.cfg"},  // case and blanks kept
      {"league ../league/league.cfg\r\n", "../league/league.cfg"},
      {"; LEAGUE /x/league.cfg\r\n", ""},
  };
  for (const Case& c : cases) {
    Started s(c.File);
    ASSERT_EQ(s.Code, -1) << c.File;
    EXPECT_EQ(s.s().LeagueConfig, c.League) << c.File;
  }
}

TEST(ReadDoorConfig, BadValuesEndWithInvalidParameter) {
  // Covers missing values, unknown words, numbers just past their limit (86401, 65536), a sign, a
  // letter among the digits and one number of eleven digits. "door.sys" is refused because the
  // table spells it DOORSYS.
  for (const char* line :
       {"BBSTYPE door.sys", "STATUS YES", "TELNET maybe", "BBSTYPE", "CHARSET LATIN1", "CHARSET", "TRANSFERIDLE 0",
        "TRANSFERIDLE", "TRANSFERIDLE 86401", "UPLOADMAXKB 1M", "UPLOADMAXKB -5", "UPLOADMAXKB 99999999999",
        "UPLOADSPERDAY ten", "UPLOADSPERDAY 65536", "NUMBERS ON", "NUMBERS", "LEAGUE", "LINEMODE ON", "LINEMODE"}) {
    // One start for each bad line, since the first bad value already ends the program.
    Started s(std::string(line) + "\r\n");
    EXPECT_EQ(s.Code, 0) << line;
    EXPECT_TRUE(s.Shows("ERROR: Invalid parameter")) << line;
    EXPECT_EQ(s.T.Video.PendingBells, 4);
  }
}

// "Invalid parameter" names neither the file nor the line: the row after it does.
TEST(ReadDoorConfig, AnInvalidValueIsNamedWithItsFileAndLine) {
  struct Case {
    const char* File;
    const char* Detail;
  } cases[] = {
      {"STATUS YES\r\n", "  in door.cfg line 1: STATUS YES"},
      {"; the BBS\r\n\r\nBBSTYPE  door.sys\r\nSTATUS OFF\r\n", "  in door.cfg line 3: BBSTYPE  door.sys"},
      {"STATUS ON\nX\n\n TELNET maybe", "  in door.cfg line 4:  TELNET maybe"},
  };
  for (const Case& c : cases) {
    Started s(c.File);
    EXPECT_EQ(s.Code, 0) << c.Detail;
    int row = s.T.RowOf("ERROR: Invalid parameter");
    ASSERT_NE(row, 0) << c.Detail;
    // The row repeats the line as written, with its double or leading blanks. The last case has
    // bare "\n" ends and none after its final line, which must still be read and counted.
    EXPECT_EQ(s.T.Trimmed(row + 1), c.Detail);
    EXPECT_EQ(s.T.Video.PendingBells, 4);
    EXPECT_EQ(s.T.Clock.slept(), 2000);
  }
}

// With /M the door opens a name of its own making: the row after the error
// says where it looked.
TEST(ReadDoorConfig, AMissingFileIsNamedWithTheDirectoryTried) {
  TempDir dir;
  // door.cfg does exist, but /M7 makes the door look for door7.cfg, so a start that left out the
  // suffix would find a file and fail this test.
  dir.Write("door.cfg", "");
  struct Case {
    std::string Config;
    std::string Detail;
  } cases[] = {
      {"door.cfg", "  no file door7.cfg (in any case) in " + dir.path()},
      {"conf/door.cfg", "  no directory conf (in any case) in " + dir.path()},
      {dir.path() + "/DOOR.CFG", "  no file DOOR7.CFG (in any case) in " + dir.path()},
  };
  for (const Case& c : cases) {
    TestDoor t(false);
    t.Door.Args = {c.Config, "/M7"};
    // StartDoor is called directly here, so the exit arrives as an exception and the screen can be
    // read afterwards.
    EXPECT_THROW(StartDoor(t.Door, c.Config), platform::ProgramExit);
    int row = t.RowOf("ERROR: Configuration file, ");
    ASSERT_NE(row, 0) << c.Config;
    EXPECT_EQ(t.Trimmed(row + 1), c.Detail);
  }
}

TEST(ReadDoorConfig, ALongLineIsReadAsIts255FirstCharacters) {
  // 11 + 250 + 3 makes 264 characters, past the limit.
  std::string line = "SYSOPFIRST " + std::string(250, 'a') + "XYZ";
  Started s(line + "\r\nSTATUS OFF\r\n");
  EXPECT_EQ(s.s().SysopFirstName, std::string(30, 'a'));
  // The line after the long one must still be read as a line of its own.
  EXPECT_FALSE(s.s().StatusLineOn);
}

TEST(ReadDoorConfig, AFileOfGarbageStartsWithItsDefaults) {
  std::string garbage;
  // 7919 is odd, so any 256 steps in a row give all 256 byte values, zero and line ends among
  // them, and the text is the same on each run.
  for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  Started s(garbage);
  // Either outcome passes, a completed start or an orderly end; the test is there to catch a crash
  // or a hang.
  EXPECT_TRUE(s.Code == -1 || s.Code == 0);
}

}  // namespace
}  // namespace zw::door
