/*
 * Checks the drop file readers by writing a fixture file into a run's own directory, reading it
 * through the same entry the program uses and comparing the session fields that come out. A
 * fixture is one good file of its format, and the table cases replace single lines of it, counted
 * from 1, so a case shows which line drives which field. A Code of -1 means the file was read, and
 * 0 means the run ended with an error on the screen. Later tests cover file lookup, error texts,
 * damaged input and the local logon typed at the keyboard. A new DropRun per case keeps state from
 * leaking between cases.
 */
#include "door/dropfile_test.h"
#include "door/dropfile_readers.h"

#include <filesystem>
#include <functional>

#include "door/switches.h"

namespace zw::door {
namespace {

const std::vector<std::string> kDoorSys = {"COM2:",
                                           "19200",
                                           "8",
                                           "1",
                                           "38400",
                                           "Y",
                                           "Y",
                                           "Y",
                                           "Y",
                                           "Mary Smith",
                                           "Lincoln, NE",
                                           "402 555-1212",
                                           "402 555-1213",
                                           "SECRET",
                                           "110",
                                           "1456",
                                           "03/14/96",
                                           "7560",
                                           "126",
                                           "GR",
                                           "23",
                                           "Y",
                                           "1,2,3",
                                           "7",
                                           "01/01/99",
                                           "1",
                                           "Z",
                                           "0",
                                           "0",
                                           "0",
                                           "999999",
                                           "10/22/70",
                                           "C:\\BBS\\MAIN",
                                           "C:\\BBS\\GEN",
                                           "Tolv Merka",
                                           "Mare",
                                           "00:05",
                                           "Y",
                                           "N",
                                           "Y",
                                           "7",
                                           "10",
                                           "07/07/96",
                                           "14:32",
                                           "07:30",
                                           "6",
                                           "3",
                                           "23456",
                                           "76329",
                                           "Likes crosswords",
                                           "0",
                                           "10"};

// A local screen row without the blanks after its text.
std::string Row(const DropRun& run, int n) {
  // Blanks and NUL bytes are both trimmed from the end, so rows compare equal to the plain text
  // whichever of the two fills them.
  std::string row = run.T.Row(n);
  while (!row.empty() && (row.back() == ' ' || row.back() == '\0')) row.pop_back();
  return row;
}

// One fixture file per case, read as kind; then the fields it filled.
struct TextCase {
  // Names the case in failure messages, since the loops report from the same source line for the
  // whole table.
  const char* Label;
  std::vector<std::string> File;
  // The type is qualified because the member has the same name. The values stand in this order:
  // first name, last name, security level, minutes, graphics mode, local, port, speed.
  door::Caller Caller;
};

// Runs a table against one format. The optional more is called after the common checks, for fields
// that Caller does not hold, such as the sysop's names.
void ExpectTextCases(BbsKind kind, const std::string& fileName, const std::vector<TextCase>& cases,
                     const std::function<void(DropRun&)>& more = {}) {
  for (const TextCase& c : cases) {
    DropRun run(kind);
    run.S.SecurityLevel = 77;  // readers that do not take it from the file set it to 0
    run.File(fileName, DosLines(c.File)).Read();
    // A failed ASSERT leaves this helper, so the remaining cases of the table are skipped, but the
    // test that called it goes on.
    ASSERT_EQ(run.Code, -1) << c.Label;
    ExpectCaller(run.S, c.Caller, c.Label);
    if (more) more(run);
  }
}

TEST(DropLines, LinesAsTheReadersSeeThem) {
  // The text has five lines and seven are asked for, so the last two must come back empty rather
  // than fail. The fifth has no line end and still counts.
  DropLines l("one\r\ntwo\nthree\r\r\n" + std::string(300, 'x') + "\r\nlast", 7);
  EXPECT_EQ(l[1], "one");
  EXPECT_EQ(l[2], "two");
  EXPECT_EQ(l[3], "three\r");  // only the CR right before the LF goes
  EXPECT_EQ(l[4], std::string(255, 'x'));
  // The 45 characters cut from the long line are gone; they do not turn up as a line of their own.
  EXPECT_EQ(l[5], "last");
  EXPECT_EQ(l[6], "");
  EXPECT_EQ(l[7], "");
}

// The first blank ends the first name, and the blanks in the rest are removed, so "JOHN VAN DYKE"
// gives VANDYKE. A leading blank therefore leaves the first name empty.
TEST(SplitName, FirstWordThenTheRestWithoutBlanks) {
  struct Case {
    std::string Text, First, Last;
    // With this set a NUL byte separates the names and the NULs at the end go; without it
    // "ZOE\0SMITH" is one first name. Those texts are built with a length, as a plain literal
    // would stop at the first NUL.
    bool Nul;
  } cases[] = {{"JOHN VAN DYKE", "JOHN", "VANDYKE", false},
               {"CHER", "CHER", "", false},
               {"MARY  ANN SMITH ", "MARY", "ANNSMITH", false},
               {" LEADING", "", "LEADING", false},
               {"", "", "", false},
               {std::string("ZOE\0SMITH\0\0", 11), "ZOE", "SMITH", true},
               {std::string("ZOE\0SMITH", 9), std::string("ZOE\0SMITH", 9), "", false}};
  for (const Case& c : cases) {
    std::string first, last;
    SplitName(c.Text, first, last, c.Nul);
    EXPECT_EQ(first, c.First) << c.Text;
    EXPECT_EQ(last, c.Last) << c.Text;
  }
}

// The low bits case shows the widths: 65637 is 65536 + 101 and leaves 101 in 16 bits, 4294967297
// leaves 1 in 32 bits, and the lowest 64-bit number leaves 0 minutes. Time is limited upward to
// 999, while -5 stays. In the short file the missing security line gives 0, which replaces the 77
// set before the read.
TEST(DoorSys, Table) {
  ExpectTextCases(
      BbsKind::DoorSys, "DOOR.SYS",
      {
          {"remote on COM2", kDoorSys, {"MARY", "SMITH", 110, 126, 3, false, 2, 38400}},
          {"COM0: is local", Edited(kDoorSys, {{1, "COM0:"}}), {"MARY", "SMITH", 110, 126, 3, true, 0, 38400}},
          {"COM2 without colon", Edited(kDoorSys, {{1, "COM2"}}), {"MARY", "SMITH", 110, 126, 3, false, 2, 38400}},
          {"gr is not GR", Edited(kDoorSys, {{20, "gr"}}), {"MARY", "SMITH", 110, 126, 1, false, 2, 38400}},
          {"RIP", Edited(kDoorSys, {{20, "RIP"}}), {"MARY", "SMITH", 110, 126, 5, false, 2, 38400}},
          {"three names",
           Edited(kDoorSys, {{10, "mary ann smith"}}),
           {"MARY", "ANNSMITH", 110, 126, 3, false, 2, 38400}},
          {"MAXTIME cut", Edited(kDoorSys, {{19, "2000"}}), {"MARY", "SMITH", 110, 999, 3, false, 2, 38400}},
          {"negative time stays", Edited(kDoorSys, {{19, "-5"}}), {"MARY", "SMITH", 110, -5, 3, false, 2, 38400}},
          {"numbers keep low bits",
           Edited(kDoorSys, {{15, "65637"}, {19, "-9223372036854775808"}, {5, "4294967297"}}),
           {"MARY", "SMITH", 101, 0, 3, false, 2, 1}},
          {"trailing blank is no number",
           Edited(kDoorSys, {{15, "110 "}}),
           {"MARY", "SMITH", 0, 126, 3, false, 2, 38400}},
          {"short file", {"COM1:"}, {"", "", 0, 0, 1, false, 1, 0}},
          {"empty file", {}, {"", "", 0, 0, 1, true, 0, 0}},
      });
}

// The two names are cut separately, after the split. A cut of the whole line to 30 would end
// inside the 40 letters of the first name and leave no last name.
TEST(DoorSys, NamesAreUpperCaseAndCutTo30) {
  DropRun run(BbsKind::DoorSys);
  run.File("DOOR.SYS", DosLines(Edited(kDoorSys, {{10, std::string(40, 'a') + " " + std::string(40, 'b')}}))).Read();
  EXPECT_EQ(run.S.FirstName, std::string(30, 'A'));
  EXPECT_EQ(run.S.LastName, std::string(30, 'B'));
}

// Escape, bell, tab and DEL each become one point, so a name cannot steer the screen when it is
// shown. The split looks for blanks, which is why a tab stays inside the first name as a point.
TEST(ReadDropFile, ControlBytesInTheNameAreStoredAsPoints) {
  struct Case {
    std::string Name, First, Last;
  } cases[] = {
      {"\x1b[2Jjoe bloggs", ".[2JJOE", "BLOGGS"},
      {"ann\x07 o\x7f\x1b[1;1H", "ANN.", "O..[1;1H"},
      {"tab\there x", "TAB.HERE", "X"},
      // a name that was clean, code page 437 letters included, stays byte for byte
      {"J\x94rg M\x81ller-Smith", "J\x94RG", "M\x81LLER-SMITH"},
  };
  for (const Case& c : cases) {
    // Two formats are run with the same names to show that the replacement does not depend on one
    // reader.
    for (BbsKind kind : {BbsKind::DoorSys, BbsKind::Door32}) {
      DropRun run(kind);
      std::vector<std::string> file = kind == BbsKind::DoorSys
                                          ? Edited(kDoorSys, {{10, c.Name}})
                                          : std::vector<std::string>{"2", "5",  "38400", "BBS", "1", c.Name,
                                                                     "x", "50", "60",    "1",   "1"};
      run.File(DropFormatOf(run.S)->FileName, DosLines(file)).Read();
      EXPECT_EQ(run.S.FirstName, c.First) << c.Name;
      EXPECT_EQ(run.S.LastName, c.Last) << c.Name;
    }
  }
}

const std::vector<std::string> kDorinfo = {"THE CROSSWORD PIT",
                                           "TOLV",
                                           "MERKA",
                                           "COM2",
                                           "19200 BAUD,N,8,1",
                                           " 0",
                                           "MARY",
                                           "SMITH",
                                           "LINCOLN, NE",
                                           "1",
                                           " 100",
                                           " 45",
                                           "-1"};

TEST(Dorinfo, Table) {
  struct Case {
    const char* Label;
    BbsKind Kind;
    // The value of ColourCodeOne before the read, as if the setup had already chosen it.
    bool Colour1;
    std::vector<std::string> File;
    door::Caller Caller;
  } cases[] = {
      {"RBBS", BbsKind::Rbbs, false, kDorinfo, {"MARY", "SMITH", 100, 45, 2, false, 2, 19200}},
      {"QUICK counts one higher", BbsKind::Quick, false, kDorinfo, {"MARY", "SMITH", 100, 45, 3, false, 2, 19200}},
      {"RBBS with COLOR1", BbsKind::Rbbs, true, kDorinfo, {"MARY", "SMITH", 100, 45, 3, false, 2, 19200}},
      {"2400 BAUD",
       BbsKind::Rbbs,
       false,
       Edited(kDorinfo, {{5, " 2400 baud"}}),
       {"MARY", "SMITH", 100, 45, 2, false, 2, 2400}},
      {"LOCAL", BbsKind::Rbbs, false, Edited(kDorinfo, {{5, "LOCAL BAUD"}}), {"MARY", "SMITH", 100, 45, 2, true, 2, 0}},
      {"0 BAUD",
       BbsKind::Rbbs,
       false,
       Edited(kDorinfo, {{5, "0 BAUD,N,8,1"}}),
       {"MARY", "SMITH", 100, 45, 2, true, 2, 0}},
      {"no BAUD", BbsKind::Rbbs, false, Edited(kDorinfo, {{5, "19200"}}), {"MARY", "SMITH", 100, 45, 2, true, 2, 0}},
      {"COM0", BbsKind::Rbbs, false, Edited(kDorinfo, {{4, "COM0"}}), {"MARY", "SMITH", 100, 45, 2, true, 0, 19200}},
      {"padded numbers",
       BbsKind::Rbbs,
       false,
       Edited(kDorinfo, {{10, " 0  "}, {11, " 30   "}, {12, " 2000 "}}),
       {"MARY", "SMITH", 30, 999, 1, false, 2, 19200}},
      {"names whole",
       BbsKind::Rbbs,
       false,
       Edited(kDorinfo, {{7, "mary ann"}, {8, "van dyke"}}),
       {"MARY ANN", "VAN DYKE", 100, 45, 2, false, 2, 19200}},
      {"short file", BbsKind::Quick, false, {"X"}, {"", "", 0, 0, 2, true, 0, 0}},
      {"largest graphics number",
       BbsKind::Quick,
       false,
       Edited(kDorinfo, {{10, "9223372036854775807"}}),
       {"MARY", "SMITH", 100, 45, 1, false, 2, 19200}},
  };
  for (const Case& c : cases) {
    DropRun run(c.Kind);
    run.S.ColourCodeOne = c.Colour1;
    run.File("DORINFO1.DEF", DosLines(c.File)).Read();
    ASSERT_EQ(run.Code, -1) << c.Label;
    ExpectCaller(run.S, c.Caller, c.Label);
    // QUICK turns the flag on by itself; RBBS must leave it as it was set.
    EXPECT_EQ(run.S.ColourCodeOne, c.Colour1 || c.Kind == BbsKind::Quick) << c.Label;
  }
}

// The node number is part of the file name, so node 3 must not fall back to the file of node 1,
// even when that is the one present.
TEST(Dorinfo, TheNodeNamesTheFile) {
  DropRun run(BbsKind::Rbbs);
  run.S.NodeNumber = 3;
  run.File("DORINFO1.DEF", DosLines(kDorinfo)).Read();
  EXPECT_EQ(run.Code, 0);
  EXPECT_TRUE(run.Shows("ERROR: Can't open DORINFO3.DEF"));

  DropRun three(BbsKind::Rbbs);
  three.S.NodeNumber = 3;
  // Written in lower case on purpose: the name is looked up without regard to case, also on file
  // systems that tell the two apart.
  three.File("dorinfo3.def", DosLines(kDorinfo)).Read();
  EXPECT_EQ(three.Code, -1);
  EXPECT_EQ(three.S.FirstName, "MARY");
  EXPECT_EQ(three.S.NodeNumber, 3);
}

const std::vector<std::string> kChain = {"1",
                                         "Mary Ann Smith",
                                         "Mary Smith",
                                         "",
                                         "21",
                                         "F",
                                         "16097.00",
                                         "05/26/96",
                                         "80",
                                         "25",
                                         "100",
                                         "0",
                                         "0",
                                         "1",
                                         "1",
                                         "  3600.000000",
                                         "C:\\WWIV\\GFILES\\",
                                         "C:\\WWIV\\DATA\\",
                                         "960526.LOG",
                                         "2400",
                                         "2",
                                         "The Crossword Pit",
                                         "Tolv van Merka",
                                         "52000",
                                         "0"};

TEST(ChainTxt, Table) {
  ExpectTextCases(
      BbsKind::Wwiv, "CHAIN.TXT",
      {
          {"remote", kChain, {"MARY", "ANNSMITH", 100, 60, 3, false, 2, 2400}},
          {"plain and local", Edited(kChain, {{14, "0"}, {15, "0"}}), {"MARY", "ANNSMITH", 100, 60, 1, true, 2, 2400}},
          {"fraction", Edited(kChain, {{16, "2225.78"}}), {"MARY", "ANNSMITH", 100, 37, 3, false, 2, 2400}},
          {"blanks around", Edited(kChain, {{16, "   119.999999  "}}), {"MARY", "ANNSMITH", 100, 1, 3, false, 2, 2400}},
          {"whole seconds", Edited(kChain, {{16, "5400"}}), {"MARY", "ANNSMITH", 100, 90, 3, false, 2, 2400}},
          {"not a number", Edited(kChain, {{16, "3600.0x"}}), {"MARY", "ANNSMITH", 100, 0, 3, false, 2, 2400}},
          {"negative", Edited(kChain, {{16, "-90.5"}}), {"MARY", "ANNSMITH", 100, -1, 3, false, 2, 2400}},
      },
      [](DropRun& run) {
        // Unlike the caller's name, the sysop's keeps its case; "van Merka" still loses its blank
        // in the split.
        EXPECT_EQ(run.S.SysopFirstName, "Tolv");
        EXPECT_EQ(run.S.SysopLastName, "vanMerka");
      });
}

// Calls the parser directly for forms the table does not reach. A point with no digits after it is
// fine, a missing whole part counts as 0, and a blank between digits makes the text no number.
TEST(ChainTxt, SecondsLeft) {
  struct Case {
    const char* Text;
    int64_t Seconds;
  } cases[] = {{"3600", 3600}, {"  3600.000000", 3600}, {"3600.", 3600}, {"59.9", 59},
               {".5", 0},      {"3600.5.5", 0},         {"36 00", 0},    {"", 0},
               {"+60.0 ", 60}};
  for (const Case& c : cases) EXPECT_EQ(ChainSecondsLeft(c.Text), c.Seconds) << c.Text;
}

// Builds a long fixture from a few lines that matter. The pairs give a line number from 1 and its
// text.
std::vector<std::string> Numbered(size_t count, std::initializer_list<std::pair<size_t, std::string>> lines) {
  std::vector<std::string> out(count);
  // The filler is not a number and carries its own line number, so a reader that takes the wrong
  // line gets 0 or a name that tells which line it was.
  for (size_t i = 0; i < count; ++i) out[i] = "filler " + std::to_string(i + 1);
  return Edited(out, lines);
}

const std::vector<std::string> kCallinfo = Numbered(40, {{1, "MARY SMITH"},
                                                         {2, "3"},
                                                         {3, "LINCOLN, NE"},
                                                         {4, "100"},
                                                         {5, "45"},
                                                         {6, "COLOR"},
                                                         {7, "SECRET"},
                                                         {28, "REMOTE"},
                                                         {29, "COM2"},
                                                         {30, "14:32"},
                                                         {31, "19200"}});

TEST(Callinfo, Table) {
  ExpectTextCases(
      BbsKind::CallInfo, "CALLINFO.BBS",
      {
          {"remote", kCallinfo, {"MARY", "SMITH", 100, 45, 3, false, 2, 19200}},
          {"lower case words",
           Edited(kCallinfo, {{6, "color"}, {28, "remote"}}),
           {"MARY", "SMITH", 100, 45, 3, false, 2, 19200}},
          {"mono, local",
           Edited(kCallinfo, {{6, "MONO"}, {28, "LOCAL"}}),
           {"MARY", "SMITH", 100, 45, 1, true, 2, 19200}},
          {"2000 minutes", Edited(kCallinfo, {{5, "2000"}}), {"MARY", "SMITH", 100, 999, 3, false, 2, 19200}},
      });
}

const std::vector<std::string> kInfoBbs = {"Mary Smith", "2400", "1", "100", "FALSE", "SECRET", "45", "TRUE"};

TEST(InfoBbs, Table) {
  ExpectTextCases(
      BbsKind::Phoenix, "INFO.BBS",
      {
          {"remote", kInfoBbs, {"MARY", "SMITH", 100, 45, 3, false, 1, 2400}},
          {"local in any case", Edited(kInfoBbs, {{5, "true"}}), {"MARY", "SMITH", 100, 45, 3, true, 1, 2400}},
          {"graphics exact", Edited(kInfoBbs, {{8, "true"}}), {"MARY", "SMITH", 100, 45, 1, false, 1, 2400}},
          {"name cut to 25",
           Edited(kInfoBbs, {{1, "Mary Smith-Worthington-Featherstonehaugh"}}),
           {"MARY", "SMITH-WORTHINGTON-FE", 100, 45, 3, false, 1, 2400}},
      });
}

const std::vector<std::string> kSfdoors = {"1",  "Mary Smith", "SECRET",   "Mary", "19200", "2",
                                           "45", "52000",      "C:\\SF\\", "TRUE", "100",   "0"};

// A speed of 0 with port 2 stays remote here, while JUMPER.DAT and TRIBBS.SYS turn local on either
// zero.
TEST(Sfdoors, Table) {
  ExpectTextCases(
      BbsKind::Spitfire, "SFDOORS.DAT",
      {
          {"remote", kSfdoors, {"MARY", "SMITH", 100, 45, 3, false, 2, 19200}},
          {"port 0 decides", Edited(kSfdoors, {{6, "0"}}), {"MARY", "SMITH", 100, 45, 3, true, 0, 19200}},
          {"speed 0, port 2", Edited(kSfdoors, {{5, "0"}, {10, "false"}}), {"MARY", "SMITH", 100, 45, 1, false, 2, 0}},
          {"true in any case", Edited(kSfdoors, {{10, "True"}}), {"MARY", "SMITH", 100, 45, 3, false, 2, 19200}},
      });
}

const std::vector<std::string> kJumper = {"1",           "The Crossword Pit",
                                          "SECRET",      "Tolv Merka",
                                          "Mary",        "Smith",
                                          "Lincoln, NE", "45",
                                          "1",           "2400",
                                          "0",           "0",
                                          "0",           "Y",
                                          "TRUE",        "TRUE"};

TEST(Jumper, Table) {
  ExpectTextCases(
      BbsKind::TwoAm, "JUMPER.DAT",
      {
          {"ANSI", kJumper, {"MARY", "SMITH", 0, 45, 3, false, 1, 2400}},
          {"no colour", Edited(kJumper, {{16, "FALSE"}}), {"MARY", "SMITH", 0, 45, 2, false, 1, 2400}},
          {"plain", Edited(kJumper, {{15, "FALSE"}, {16, "FALSE"}}), {"MARY", "SMITH", 0, 45, 1, false, 1, 2400}},
          {"exact words", Edited(kJumper, {{15, "TRUE"}, {16, "false"}}), {"MARY", "SMITH", 0, 45, 1, false, 1, 2400}},
          {"port 0", Edited(kJumper, {{9, "0"}}), {"MARY", "SMITH", 0, 45, 3, true, 0, 2400}},
          {"speed 0", Edited(kJumper, {{10, "0"}}), {"MARY", "SMITH", 0, 45, 3, true, 1, 0}},
      });
}

const std::vector<std::string> kTribbs = {
    "1",        "Mary Smith", "SECRET", "100",   "N",     "Y", "45", "402-555-1212",      "Lincoln, NE",
    "01/01/70", "2",          "1",      "19200", "38400", "Y", "Y",  "The Crossword Pit", "Tolv Merka",
    "Mare"};

TEST(Tribbs, Table) {
  struct Case {
    const char* Label;
    std::vector<std::string> File;
    door::Caller Caller;
    // Fields that Caller has no place for: the locked speed and the node, which is raised to 1
    // when the file says 0.
    int Locked, Node;
  } cases[] = {
      {"locked at 38400", kTribbs, {"MARY", "SMITH", 0, 45, 3, false, 1, 38400}, 38400, 2},
      {"no ANSI", Edited(kTribbs, {{6, "y"}}), {"MARY", "SMITH", 0, 45, 1, false, 1, 38400}, 38400, 2},
      {"port 0", Edited(kTribbs, {{12, "0"}}), {"MARY", "SMITH", 0, 45, 3, true, 0, 38400}, 38400, 2},
      {"speed 0", Edited(kTribbs, {{13, "0"}}), {"MARY", "SMITH", 0, 45, 3, true, 1, 38400}, 38400, 2},
      {"locked 0", Edited(kTribbs, {{14, "0"}}), {"MARY", "SMITH", 0, 45, 3, true, 1, 0}, 0, 2},
      {"node 0 becomes 1", Edited(kTribbs, {{11, "0"}}), {"MARY", "SMITH", 0, 45, 3, false, 1, 38400}, 38400, 1},
  };
  for (const Case& c : cases) {
    DropRun run(BbsKind::TriBbs);
    run.File("TRIBBS.SYS", DosLines(c.File)).Read();
    ASSERT_EQ(run.Code, -1) << c.Label;
    ExpectCaller(run.S, c.Caller, c.Label);
    EXPECT_EQ(run.S.LockedBaud, c.Locked) << c.Label;
    EXPECT_EQ(run.S.NodeNumber, c.Node) << c.Label;
  }
}

const std::vector<std::string> kDoor32 = {"2",    "5",   "38400", "Mystic 1.12", "1", "Mary Smith",
                                          "Mare", "100", "45",    "1",           "3"};

TEST(Door32, Table) {
  struct Case {
    const char* Label;
    std::vector<std::string> File;
    door::Caller Caller;
    int Handle, Node;
  } cases[] = {
      {"telnet", kDoor32, {"MARY", "SMITH", 100, 45, 3, false, 0, 38400}, 5, 3},
      {"serial", Edited(kDoor32, {{1, "1"}, {2, "4"}}), {"MARY", "SMITH", 100, 45, 3, false, 0, 38400}, 4, 3},
      {"local names no line", Edited(kDoor32, {{1, "0"}}), {"MARY", "SMITH", 100, 45, 3, true, 0, 38400}, -1, 3},
      {"ASCII", Edited(kDoor32, {{10, "0"}}), {"MARY", "SMITH", 100, 45, 1, false, 0, 38400}, 5, 3},
      {"Avatar", Edited(kDoor32, {{10, "2"}}), {"MARY", "SMITH", 100, 45, 3, false, 0, 38400}, 5, 3},
      {"RIP", Edited(kDoor32, {{10, "3"}}), {"MARY", "SMITH", 100, 45, 5, false, 0, 38400}, 5, 3},
      {"max graphics", Edited(kDoor32, {{10, "4"}}), {"MARY", "SMITH", 100, 45, 3, false, 0, 38400}, 5, 3},
      {"unknown emulation", Edited(kDoor32, {{10, "9"}}), {"MARY", "SMITH", 100, 45, 1, false, 0, 38400}, 5, 3},
      {"handle not a number", Edited(kDoor32, {{2, "5 "}}), {"MARY", "SMITH", 100, 45, 3, false, 0, 38400}, -1, 3},
      {"handle too large",
       Edited(kDoor32, {{2, "99999999999"}}),
       {"MARY", "SMITH", 100, 45, 3, false, 0, 38400},
       -1,
       3},
  };
  for (const Case& c : cases) {
    DropRun run(BbsKind::Door32);
    run.File("DOOR32.SYS", DosLines(c.File)).Read();
    ASSERT_EQ(run.Code, -1) << c.Label;
    ExpectCaller(run.S, c.Caller, c.Label);
    EXPECT_EQ(run.S.LineHandle, c.Handle) << c.Label;
    EXPECT_EQ(run.S.NodeNumber, c.Node) << c.Label;
  }
}

// The wording, the capitals and the quotes differ from format to format, so the whole text is
// compared for each kind.
TEST(ReadDropFile, AMissingFileEndsWithTheReadersOwnError) {
  struct Case {
    BbsKind Kind;
    const char* Error;
  } cases[] = {
      {BbsKind::Quick, "Can't open DORINFO1.DEF"},
      {BbsKind::Rbbs, "Can't open DORINFO1.DEF"},
      {BbsKind::Pcb12, "Can't read system file PCBOARD.SYS"},
      {BbsKind::Pcb14, "... Unable to open pcboard.sys file..."},
      {BbsKind::Pcb15, "... Unable to open pcboard.sys file..."},
      {BbsKind::Wwiv, "Error in opening \"Chain.txt\""},
      {BbsKind::Phoenix, "Error in opening \"info.bbs\""},
      {BbsKind::CallInfo, "Error in opening \"Callinfo.bbs\""},
      {BbsKind::DoorSys, "Cannot load DOOR.SYS"},
      {BbsKind::Spitfire, "Cannot load SFDOORS.DAT"},
      {BbsKind::TwoAm, "Cannot open JUMPER.DAT"},
      {BbsKind::TriBbs, "Cannot open TRIBBS.SYS"},
      {BbsKind::Door32, "Cannot load DOOR32.SYS"},
  };
  for (const Case& c : cases) {
    DropRun run(c.Kind);
    // Nothing was written before this, so the read must fail at opening the file.
    run.Read();
    EXPECT_EQ(run.Code, 0) << c.Error;
    EXPECT_TRUE(run.Shows(std::string("ERROR: ") + c.Error)) << c.Error;
    // The error also queues four bells and waits; the test clock records the wait, so the test
    // itself does not have to sit through it.
    EXPECT_EQ(run.T.Video.PendingBells, 4) << c.Error;
    EXPECT_EQ(run.T.Clock.slept(), 2000) << c.Error;
  }
}

// The readers' texts name the file but not where it was looked for: the row
// after the error gives the path, the directory and where that came from.
TEST(ReadDropFile, TheErrorIsFollowedByThePathLookedFor) {
  // The cases separate the ways a lookup can fail: no such file, no such directory, and a file
  // that is found but too short.
  struct Case {
    const char* Label;
    BbsKind Kind;
    const char* DropPath;  // under the test's directory; nullptr: no /P
    const char* File;      // a file to write there first, 100 bytes
    std::string Detail;    // with @ for the test's directory
  } cases[] = {
      {"no /P", BbsKind::DoorSys, nullptr, nullptr,
       "  no file DOOR.SYS (in any case) in @, the current directory (no /P)"},
      {"/P to a directory without it", BbsKind::DoorSys, "/NODE1\\", nullptr,
       "  looked for @/NODE1\\DOOR.SYS (/P): no file DOOR.SYS (in any case) in @/node1"},
      {"/P to no directory", BbsKind::Wwiv, "/NODE2\\", nullptr,
       "  looked for @/NODE2\\chain.txt (/P): no directory NODE2 (in any case) in @"},
      {"a short PCBOARD.SYS", BbsKind::Pcb14, nullptr, "pcboard.sys",
       "  @/pcboard.sys holds 100 bytes, less than its 128-byte record"},
      {"a short PCBOARD.SYS, PCBoard 12", BbsKind::Pcb12, "/node1/", "PCBOARD.SYS",
       "  @/node1/PCBOARD.SYS holds 100 bytes, less than its 128-byte record"},
  };
  for (const Case& c : cases) {
    DropRun run(c.Kind);
    // Made for each case, so that node1 exists and NODE2 does not. That difference decides whether
    // the text blames the file or the directory.
    std::filesystem::create_directories(run.Dir.path() + "/node1");
    // Without a path the field stays as it was and the current directory is searched, which the
    // text then says.
    if (c.DropPath) run.S.DropFilePath = run.Dir.path() + c.DropPath;
    // 100 bytes are fewer than the 128 of a record, so the file opens but cannot be used.
    if (c.File) run.File(std::string(c.DropPath ? "node1/" : "") + c.File, std::string(100, ' '));
    run.Read();
    EXPECT_EQ(run.Code, 0) << c.Label;
    int row = run.T.RowOf("ERROR: " + DropFormatOf(run.S)->ErrorText);
    // RowOf gives 0 when the text is not on the screen; going on would compare the wrong rows.
    ASSERT_NE(row, 0) << c.Label;
    std::string detail = c.Detail;
    // The directory differs from run to run, so the expected text carries a mark that is filled in
    // here, as often as it occurs.
    for (size_t at; (at = detail.find('@')) != std::string::npos;) detail.replace(at, 1, run.Dir.path());
    // With the directory in it the text can be wider than the screen, so two rows are read back as
    // one.
    EXPECT_EQ(run.T.Wrapped(row + 1, 2), detail) << c.Label;
    EXPECT_EQ(run.T.Video.PendingBells, 4) << c.Label;
    EXPECT_EQ(run.T.Clock.slept(), 2000) << c.Label;
  }
}

// Some readers show a line before they open their file and others stay silent. The difference is
// visible only in which row the error lands.
TEST(ReadDropFile, TheReadersThatAnnounceThemselves) {
  struct Case {
    BbsKind Kind;
    const char* Opening;  // nullptr: none
  } cases[] = {
      {BbsKind::Rbbs, nullptr},
      {BbsKind::Pcb12, nullptr},
      {BbsKind::Pcb15, nullptr},
      {BbsKind::Wwiv, "Opening file \"Chain.txt\""},
      {BbsKind::Phoenix, "Opening file \"info.bbs\""},
      {BbsKind::CallInfo, "Opening file \"Callinfo.bbs\"."},
      {BbsKind::DoorSys, "Opening \"DOOR.SYS\"."},
      {BbsKind::Spitfire, "Opening \"SFDOORS.DAT\"."},
      {BbsKind::TwoAm, "Opening JUMPER.DAT"},
      {BbsKind::TriBbs, "Opening TRIBBS.SYS"},
      {BbsKind::Door32, nullptr},
  };
  for (const Case& c : cases) {
    DropRun run(c.Kind);
    run.Read();  // the line comes before the file is opened, so a missing one shows it too
    if (c.Opening) {
      EXPECT_EQ(Row(run, 1), c.Opening);
      EXPECT_EQ(Row(run, 2), std::string("ERROR: ") + DropFormatOf(run.S)->ErrorText);
    } else {
      // A search from position 0 backwards matches only at the start of the row, so this asks
      // whether the first row is already the error.
      EXPECT_EQ(Row(run, 1).rfind("ERROR: ", 0), 0u) << Row(run, 1);
    }
  }
}

// Switches arrive in upper case, but the directories on disk are in lower case, so the lookup has
// to match every part of the path without regard to case. It also has to cope with the backslash
// added at the end.
TEST(ReadDropFile, TheSysopsUpperCasedPathFindsTheFile) {
  DropRun run(BbsKind::DoorSys);
  std::filesystem::create_directories(run.Dir.path() + "/home/bbs/node1");
  run.File("home/bbs/node1/DOOR.SYS", DosLines(kDoorSys));
  run.T.Door.Args = {"zarnword.cfg", "/P" + run.Dir.path() + "/home/bbs/node1"};
  ApplySwitches(run.T.Door);
  // These two checks make sure the switch really changed the path; otherwise the read would
  // succeed without proving anything.
  ASSERT_EQ(run.S.DropFilePath.back(), '\\');
  ASSERT_NE(run.S.DropFilePath.find("/HOME/BBS/NODE1"), std::string::npos);
  run.Read();
  EXPECT_EQ(run.Code, -1);
  EXPECT_EQ(run.S.FirstName, "MARY");
}

// A match by name is not enough: the entry must be a file. The directory gives the same error as a
// missing file.
TEST(ReadDropFile, ADirectoryByTheFilesNameIsNoFile) {
  DropRun run(BbsKind::DoorSys);
  std::filesystem::create_directories(run.Dir.path() + "/door.sys");
  run.Read();
  EXPECT_EQ(run.Code, 0);
  EXPECT_TRUE(run.Shows("ERROR: Cannot load DOOR.SYS"));
}

// Bytes no BBS writes: every reader must take them without harm.
TEST(ReadDropFile, HostileBytesNeverHurt) {
  std::string noise;
  // A fixed formula instead of random numbers, so a failure can be repeated. Adding i / 7 keeps
  // the bytes from repeating every 256.
  for (int i = 0; i < 6000; ++i) noise += static_cast<char>((i * 7919 + i / 7) % 256);
  // Nothing at all, a single NUL, noise, one huge line without an end, numbers too large for 64
  // bits, the lowest 64-bit number, and lines of blanks longer than the cut at 255.
  const std::string inputs[] = {"",
                                std::string(1, '\0'),
                                noise,
                                std::string(100000, 'x'),
                                DosLines(std::vector<std::string>(60, "99999999999999999999999")),
                                DosLines(std::vector<std::string>(60, "-9223372036854775808")),
                                DosLines(std::vector<std::string>(60, std::string(1000, ' ')))};
  const BbsKind kinds[] = {BbsKind::Quick, BbsKind::Rbbs,    BbsKind::Pcb12,    BbsKind::Pcb14,   BbsKind::Pcb15,
                           BbsKind::Wwiv,  BbsKind::Phoenix, BbsKind::CallInfo, BbsKind::DoorSys, BbsKind::Spitfire,
                           BbsKind::TwoAm, BbsKind::TriBbs,  BbsKind::Door32};
  for (BbsKind kind : kinds) {
    for (const std::string& bytes : inputs) {
      DropRun run(kind);
      run.File(DropFormatOf(run.S)->FileName, bytes).Read();
      // Either end is accepted, read or refused. What matters is that the limits below hold in
      // both cases.
      EXPECT_TRUE(run.Code == -1 || run.Code == 0);
      EXPECT_LE(run.S.FirstName.size(), 30u);
      EXPECT_LE(run.S.LastName.size(), 30u);
      // With a signed char the letters above 127 are negative and allowed; control bytes and DEL
      // are not.
      for (char c : run.S.FirstName + run.S.LastName)
        EXPECT_TRUE(c < 0 || (c >= 32 && c != 127)) << static_cast<int>(c);
      EXPECT_LE(run.S.SysopFirstName.size(), 30u);
      EXPECT_LE(run.S.TimeLimit, 999);
      // Files can say node 0, or a number whose low byte is 0, but the rest of the program must
      // find a usable node.
      EXPECT_NE(run.S.NodeNumber, 0);
    }
  }
}

// Enter alone takes the sysop's name from the setup and gives fixed values: graphics mode 3, 120
// minutes and security level 255.
TEST(LocalLogon, AnEmptyAnswerIsTheSysop) {
  DropRun run(BbsKind::Local);
  run.T.Keyboard.Type("\r");
  run.Read();
  EXPECT_EQ(run.Code, -1);
  EXPECT_EQ(run.S.FirstName, "TOLV");
  EXPECT_EQ(run.S.LastName, "MERKA");
  EXPECT_TRUE(run.S.LocalOnly);
  EXPECT_EQ(run.S.GraphicsMode, 3);
  EXPECT_EQ(run.S.TimeLimit, 120);
  EXPECT_EQ(run.S.SecurityLevel, 255);
  // The frame is 31 columns wide inside: ten blanks, the eleven letters of the title, and ten
  // blanks again.
  EXPECT_EQ(Row(run, 2), "\xDA" + std::string(31, '\xC4') + "\xBF");
  EXPECT_EQ(Row(run, 3), "\xB3          Local Logon          \xB3");
  EXPECT_EQ(Row(run, 4), "\xC0" + std::string(31, '\xC4') + "\xD9");
  EXPECT_EQ(Row(run, 6), "Please enter your name below (or leave blank for Tolv Merka):");
  EXPECT_EQ(Row(run, 7), ">");
}

// A single word is not enough for a full name, so a second question follows. The echo stays as
// typed; only the stored name is in upper case.
TEST(LocalLogon, OneNameAsksForTheLastName) {
  DropRun run(BbsKind::Local);
  run.T.Keyboard.Type("zoe\rvan dyke\r");
  run.Read();
  EXPECT_EQ(run.S.FirstName, "ZOE");
  EXPECT_EQ(run.S.LastName, "VAN DYKE");  // the answer to this question is taken whole
  EXPECT_EQ(Row(run, 7), ">zoe");
  EXPECT_EQ(Row(run, 8), "Please enter your last name:");
  EXPECT_EQ(Row(run, 9), ">van dyke");
}

TEST(LocalLogon, BackspaceRubsOutAnEchoThatWrapped) {
  // After ">" the 79th letter fills column 80 and the 80th starts the next row.
  DropRun run(BbsKind::Local);
  // 81 letters put two on the next row, and three backspaces have to cross back over the edge.
  // That leaves 78, and the next question then starts on row 8, where the wrapped letters had
  // been.
  run.T.Keyboard.Type(std::string(81, 'a') + "\b\b\b\rbee\r");
  run.Read();
  EXPECT_EQ(Row(run, 7), ">" + std::string(78, 'a'));
  EXPECT_EQ(Row(run, 8), "Please enter your last name:");
  EXPECT_EQ(Row(run, 9), ">bee");
  // The name still has 78 letters on the screen; it is cut to 30 when it is stored.
  EXPECT_EQ(run.S.FirstName, std::string(30, 'A'));
}

// The first parameter is a node number when it is one. A file name counts as 0 and becomes 1, 260
// keeps its low byte 4, and -2 becomes 1 rather than its low byte 254.
TEST(LocalLogon, TypingAndTheNodeFromTheFirstParameter) {
  struct Case {
    std::string FirstArg;
    int Node;
  } cases[] = {{"zarnword.cfg", 1}, {"4", 4}, {"-2", 1}, {"260", 4}};
  for (const Case& c : cases) {
    DropRun run(BbsKind::Local);
    run.T.Door.Args = {c.FirstArg};
    run.T.Keyboard.Type("mary x");
    run.T.Keyboard.Extended(platform::scan::kLeft);  // not a letter: dropped
    // The backspace takes away the x, not the arrow key, which left nothing behind. The control
    // byte is dropped as well, so the answer is "mary ann smith".
    run.T.Keyboard.Type("\bann\x01 smith\r");
    run.Read();
    EXPECT_EQ(run.S.FirstName, "MARY") << c.FirstArg;
    EXPECT_EQ(run.S.LastName, "ANNSMITH") << c.FirstArg;
    EXPECT_EQ(run.S.NodeNumber, c.Node) << c.FirstArg;
  }
}

}  // namespace
}  // namespace zw::door
