/*
 * Runs the import and export commands and PuzzleStore against real scratch directories and
 * compares the exit code, the printed text and the files left behind. Command tests go through
 * RunSysopCommand with arguments as a shell would split them; store tests call PuzzleStore
 * directly with a FakeClock, so waiting for a lock takes no real time. Both kinds use kDoor, a
 * small door puzzle whose title holds an escape byte, to see what reaches the terminal and the
 * disk. Tests that change the current directory must put it back, since the whole process shares
 * it.
 */
#include "maker/import_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/formats.h"
#include "formats/puz.h"
#include "maker/test_support.h"
#include "platform/os/clock.h"
#include "platform/os/node_lock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/other_node.h"

namespace zw::maker {
namespace {

using testing::ScratchDirectory;
namespace fs = std::filesystem;

// A door puzzle with a solved word and a title that would clear a screen.
const std::string kDoor =
    "Tea\x1b[2J Time\r\n3\r\n3\r\nThe Sysop\r\n---------------------------------------------------- ACROSS\r\n"
    "1,1 CAT\r\nPet that purrs\r\n*\r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 COW\r\nIt gives milk\r\n\r\n3,1 TOE\r\nOne of ten on your feet\r\n\r\n"
    "---------------------------------------------------- END\r\n";

// The .puz copy of kDoor, made by reading the door text and exporting it. Imported again, its
// title has lost the escape byte ("Tea[2J Time"), where the door text's own import puts a dot in
// its place.
std::string Puz() { return formats::Export(formats::Import(kDoor).Value, formats::Format::Puz).Value; }

// Lists every entry, so a temporary file left behind would show up. Sorted because
// directory_iterator gives no fixed order; by byte value upper case comes before lower case, so
// "ZWPUZZLE.004" stands ahead of "zwpuzzle.001".
std::vector<std::string> Names(const ScratchDirectory& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.Path)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Command words count only in lower case; a lone one also depends on which files the current
// directory holds.
TEST(SysopCommand, OneArgumentIsAFileToLoadWhenSuchAFileExists) {
  ScratchDirectory dir;
  std::string missing = dir / "import";  // no such file yet
  struct Case {
    std::vector<std::string> Args;
    bool Command;
  } cases[] = {
      {{}, false},
      {{"ZWPUZZLE.001"}, false},
      {{"import"}, true},  // no file "import" here: its usage
      {{"export"}, true},
      {{"build"}, true},
      {{"--help"}, true},
      {{"import", "a.puz"}, true},
      {{"export", "a", "--to", "b.puz"}, true},
      {{"build", "words.txt"}, true},
      {{"IMPORT", "a.puz"}, false},  // too many parameters, as before
      {{"a.puz", "b.puz"}, false},
  };
  // The lone "import" is looked up in the current directory, so the test moves into the empty
  // scratch directory. The table has to run before a file of that name is written there, or its
  // third case would turn false.
  fs::path previous = fs::current_path();
  fs::current_path(dir.Path);
  for (const Case& c : cases) EXPECT_EQ(IsSysopCommand(c.Args), c.Command) << ::testing::PrintToString(c.Args);
  dir.Write("import", kDoor);
  EXPECT_FALSE(IsSysopCommand({"import"})) << "a puzzle file named import is loaded, as before";
  // Two arguments can't be one file to load, so the command wins although the file "import" now
  // exists.
  EXPECT_TRUE(IsSysopCommand({"import", "import"}));
  fs::current_path(previous);
}

// Five files in one run, good and bad mixed: a refusal neither stops the files after it nor uses
// up a number.
TEST(Import, EachGoodFileGetsANewNameAndTheBadOnesSayWhy) {
  ScratchDirectory door, in;
  // Number 001 is taken by a lower-case name and 002 by a solved puzzle, so the first free one is
  // 003. The two good files then get 003 and 004.
  door.Write("zwpuzzle.001", "open puzzle");
  door.Write("SVPUZZLE.002", "solved puzzle");
  in.Write("tea.puz", Puz());
  in.Write("tea.txt", kDoor);
  in.Write("notes.txt", "shopping: eggs, milk\n");
  // With the two braces the file is two bytes longer than kMaxFileSize, so it is refused for its
  // size and not for its contents.
  in.Write("huge.ipuz", "{" + std::string(formats::kMaxFileSize, ' ') + "}");
  CommandOutput out = RunSysopCommand({"import", "--to", door.Path, in / "tea.puz", in / "notes.txt", in / "tea.txt",
                                       in / "gone.puz", in / "huge.ipuz"});
  // One refused file is enough for code 1, even though two others were stored. Refusals belong to
  // Out, in the order of the arguments; Err stays empty.
  EXPECT_EQ(out.Code, 1);
  EXPECT_EQ(out.Err, "");
  EXPECT_EQ(out.Out,
            in / "tea.puz" + ": ZWPUZZLE.003, Across Lite .puz, \"Tea[2J Time\", 3 by 3, 3 words\n" + in / "notes.txt" +
                ": refused: no crossword format fits: it is no Across Lite .puz, Across Lite text, ipuz or JPZ file, "
                "nor a door puzzle (line 2 gives 0 columns; a door puzzle has 1 to 20)\n" +
                in / "tea.txt" + ": ZWPUZZLE.004, door puzzle, \"Tea.[2J Time\", 3 by 3, 3 words\n" + in / "gone.puz" +
                ": refused: cannot be read: no file gone.puz (in any case) in " + in.Path + "\n" + in / "huge.ipuz" +
                ": refused: The file is too large for a crossword (4194305 bytes)\n");
  EXPECT_EQ(door.Read("zwpuzzle.001"), "open puzzle");
  EXPECT_EQ(door.Read("SVPUZZLE.002"), "solved puzzle");
  EXPECT_EQ(Names(door), (std::vector<std::string>{"SVPUZZLE.002", "ZWPUZZLE.003", "ZWPUZZLE.004", "zwpuzzle.001"}));
  // The door's own file is stored as a new puzzle: nothing solved, nothing
  // a terminal acts on, its author kept.
  std::string expected = kDoor;
  // The first line becomes the cleaned title, and then only the asterisk of "*\r\n" goes, which
  // leaves an empty line as the unsolved mark of CAT.
  expected.replace(0, expected.find("\r\n"), "Tea.[2J Time");
  expected.replace(expected.find("*\r\n"), 1, "");
  EXPECT_EQ(door.Read("ZWPUZZLE.004"), expected);
}

// A warning doesn't count as a failure: the puzzle is stored and the code stays 0. The options are
// given here in their "--key=1234" form, the other tests use two arguments.
TEST(Import, WarningsStandOnLinesOfTheirOwn) {
  ScratchDirectory door, in;
  in.Write("tea.puz", Puz());
  std::vector<std::string> shown;  // as the sysop sees them, one line at a time
  // The sink is called once for each line, line break included, so the pieces joined together must
  // equal Out exactly.
  CommandOutput out = RunSysopCommand({"import", "--key=1234", "--to=" + door.Path, in / "tea.puz"},
                                      [&shown](std::string_view line) { shown.emplace_back(line); });
  EXPECT_EQ(out.Code, 0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0] + shown[1], out.Out);
  EXPECT_EQ(out.Out, in / "tea.puz" + ": ZWPUZZLE.001, Across Lite .puz, \"Tea[2J Time\", 3 by 3, 3 words\n" +
                         in / "tea.puz" + ": warning: The puzzle is not scrambled: no key is needed\n");
}

// Each case has one fault beside an otherwise usable command line, and the fault must be found
// before anything is stored: code 2, nothing in Out, and in Err the reason with the usage of the
// command in question.
TEST(Import, ACommandLineItCannotFollowWritesNothing) {
  ScratchDirectory door, in;
  in.Write("tea.puz", Puz());
  struct Case {
    std::vector<std::string> Args;
    std::string Why;
  } cases[] = {
      {{"import", "--to", door.Path}, "no file to import"},
      {{"import", "--key", "12a4", "--to", door.Path, in / "tea.puz"}, "--key takes the four digits"},
      {{"import", "--key", "123", "--to", door.Path, in / "tea.puz"}, "--key takes the four digits"},
      {{"import", "--force", "--to", door.Path, in / "tea.puz"}, "unknown option --force"},
      {{"import", "--to", door / "nowhere", in / "tea.puz"}, "no door directory " + door / "nowhere"},
      {{"import", in / "tea.puz", "--to"}, "--to needs a value"},
      {{"export", in / "tea.puz", "--key", "1234", "--to", door / "a.puz"}, "unknown option --key"},
      {{"export", in / "tea.puz"}, "--to names the file to write"},
      {{"export", in / "tea.puz", in / "tea.puz", "--to", door / "a.puz"}, "give one puzzle file"},
      {{"export", in / "tea.puz", "--to", door / "a.doc"}, "the name must end in .puz, .ipuz or .txt"},
      {{"export", in / "tea.puz", "--to", door / ".puz"}, "the name must end in .puz, .ipuz or .txt"},
  };
  for (const Case& c : cases) {
    CommandOutput out = RunSysopCommand(c.Args);
    EXPECT_EQ(out.Code, 2) << c.Why;
    EXPECT_EQ(out.Out, "") << c.Why;
    EXPECT_NE(out.Err.find(c.Why), std::string::npos) << out.Err;
    EXPECT_NE(out.Err.find("Usage: zarnasst " + c.Args[0]), std::string::npos) << out.Err;
  }
  // The export cases name targets in the same directory, so an empty listing covers both commands,
  // and shows that "nowhere" was not created either.
  EXPECT_TRUE(Names(door).empty());
}

// After "--" the argument "--to" is a file name. As no door directory is given, the puzzle goes
// into the current one, which is why the test moves there first.
TEST(Import, AFileNamedLikeAnOptionComesAfterTwoHyphens) {
  ScratchDirectory door;
  door.Write("--to", kDoor);
  fs::path previous = fs::current_path();
  fs::current_path(door.Path);
  CommandOutput out = RunSysopCommand({"import", "--", "--to"});
  fs::current_path(previous);
  EXPECT_EQ(out.Code, 0) << out.Err;
  EXPECT_TRUE(fs::exists(door / "ZWPUZZLE.001"));
}

TEST(PuzzleStore, NamesTakenMeanwhileAndAllNumbersTakenAreSkipped) {
  ScratchDirectory door;
  zw::testing::FakeClock clock;
  PuzzleStore store(clock, door.Path);
  // Written after the store was made, so the store must notice the name when it stores, not rely
  // on what the directory held at the start.
  door.Write("ZWPUZZLE.001", "stored by another node meanwhile");
  EXPECT_EQ(store.Store("mine").Name, "ZWPUZZLE.002");
  EXPECT_EQ(door.Read("ZWPUZZLE.001"), "stored by another node meanwhile");
  // With 001 and 002 there already, this takes every number up to 999, odd ones by an open puzzle
  // and even ones by a solved one: 3 gives ZWPUZZLE.003, 4 gives SVPUZZLE.004. Either name alone
  // must block its number.
  for (int n = 3; n <= 999; ++n) {
    std::string number = std::to_string(n);
    door.Write((n % 2 ? "ZWPUZZLE." : "SVPUZZLE.") + std::string(3 - number.size(), '0') + number, "");
  }
  // The first name after the numbers is taken as well, so the search has to go on to 00B.
  door.Write("ZWPUZZLE.00A", "");
  PuzzleStore full(clock, door.Path);
  EXPECT_EQ(full.Store("next").Name, "ZWPUZZLE.00B");
  EXPECT_EQ(door.Read("ZWPUZZLE.00B"), "next");
}

// Where file names are case-sensitive, creating ZWPUZZLE.001 would succeed beside zwpuzzle.001, so
// a failed creation can't be what reveals the clash. Both lower-case names appear after the store
// was made.
TEST(PuzzleStore, ANameTakenMeanwhileInAnotherCaseIsSkipped) {
  ScratchDirectory door;
  zw::testing::FakeClock clock;
  PuzzleStore store(clock, door.Path);
  door.Write("zwpuzzle.001", "copied in at the shell");
  door.Write("svpuzzle.002", "solved meanwhile");
  std::vector<PuzzleStore::Stored> stored = store.StoreAll({"a", "b"});
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].Name, "ZWPUZZLE.003");
  EXPECT_EQ(stored[1].Name, "ZWPUZZLE.004");
  EXPECT_EQ(door.Read("zwpuzzle.001"), "copied in at the shell");
  EXPECT_EQ(Names(door), (std::vector<std::string>{"ZWPUZZLE.003", "ZWPUZZLE.004", "svpuzzle.002", "zwpuzzle.001"}));
}

// Numbers follow the order of the arguments and skip the refused files: p62 becomes 062, p63 and
// p64 are refused, and p65 becomes 063.
TEST(Import, ManyFilesKeepTheirOrderAcrossTheGroupsTheyAreStoredIn) {
  ScratchDirectory door, in;
  std::vector<std::string> args{"import", "--to", door.Path};
  std::string expected;
  int stored = 0;
  for (int i = 0; i < 150; ++i) {
    std::string name = in / ("p" + std::to_string(i) + ".txt");
    bool bad = i == 0 || i == 63 || i == 64 || i == 149;  // at the groups' edges
    in.Write("p" + std::to_string(i) + ".txt", bad ? "not a puzzle\n" : kDoor);
    args.push_back(name);
    if (bad) {
      expected += name +
                  ": refused: no crossword format fits: it is no Across Lite .puz, Across Lite text, ipuz or JPZ "
                  "file, nor a door puzzle (line 2 gives 0 columns; a door puzzle has 1 to 20)\n";
    } else {
      std::string number = std::to_string(++stored);
      expected += name + ": ZWPUZZLE." + std::string(3 - number.size(), '0') + number +
                  ", door puzzle, \"Tea.[2J Time\", 3 by 3, 3 words\n";
    }
  }
  std::string lines;
  CommandOutput out = RunSysopCommand(args, [&lines](std::string_view line) { lines += line; });
  EXPECT_EQ(out.Code, 1);
  EXPECT_EQ(out.Out, expected);
  EXPECT_EQ(lines, expected) << "the lines reach the sysop as they are told";
  // 150 files less the 4 bad ones; one entry more would be a leftover.
  EXPECT_EQ(Names(door).size(), 146u) << "no temporary file left";
}

// Making a store for a directory that isn't there is no error in itself. The failure comes back in
// Why when something is stored, and the directory is not created on the way.
TEST(PuzzleStore, WhereNothingCanBeWrittenNothingIsStored) {
  ScratchDirectory dir;
  zw::testing::FakeClock clock;
  PuzzleStore store(clock, dir / "gone");  // removed after the command began
  PuzzleStore::Stored stored = store.Store("x");
  EXPECT_EQ(stored.Name, "");
  EXPECT_EQ(stored.Why, "no new file can be written in " + dir / "gone");
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

// The first Store waits its full time for the lock and gives up; the store remembers that, so
// later calls fail without sleeping again.
TEST(PuzzleStore, NothingIsWrittenWhileANodeHoldsTheDoorsLock) {
  ScratchDirectory door;
  zw::testing::FakeClock clock;
  PuzzleStore store(clock, door.Path);
  {
    // Held until the end of the block, so the checks after it run with the lock free.
    zw::testing::OtherNodeHoldsLock node(door / platform::kNodeLockName);  // a node in the middle of a save
    EXPECT_EQ(store.Store("first").Why, "the door's files are busy on another node; try again");
    EXPECT_GE(clock.slept(), 5000);
    int64_t waited = clock.slept();
    EXPECT_EQ(store.Store("second").Name, "");
    EXPECT_EQ(clock.slept(), waited) << "one long wait for the whole command";
  }
  // Only the lock file remains: the refused puzzles left neither a name nor a temporary file.
  EXPECT_EQ(Names(door), std::vector<std::string>{platform::kNodeLockName});
  // A new store has not yet met a busy lock, so it tries again and gets the first name.
  EXPECT_EQ(PuzzleStore(clock, door.Path).Store("later").Name, "ZWPUZZLE.001");
}

// The extension picks the format whatever its case, as TEA.IPUZ shows. Unlike import, export to
// text keeps the title's escape byte and the solved mark.
TEST(Export, ByTheExtensionAndNeverOverAFile) {
  ScratchDirectory dir;
  dir.Write("ZWPUZZLE.001", kDoor);
  struct Case {
    std::string Name;
    formats::Format Format;
  } cases[] = {
      {"tea.puz", formats::Format::Puz},
      {"TEA.IPUZ", formats::Format::Ipuz},
      {"tea.txt", formats::Format::Door},
  };
  for (const Case& c : cases) {
    CommandOutput out = RunSysopCommand({"export", dir / "ZWPUZZLE.001", "--to", dir / c.Name});
    EXPECT_EQ(out.Code, 0) << out.Out << out.Err;
    // Judged by the contents written, not by the name.
    EXPECT_EQ(formats::DetectFormat(dir.Read(c.Name)), c.Format) << c.Name;
  }
  // Exported as it stands, the solved word too; read back to the same words.
  EXPECT_EQ(dir.Read("tea.txt"), kDoor);
  formats::Outcome<puzzle::Puzzle> back = formats::Import(dir.Read("tea.puz"));
  ASSERT_TRUE(back.ok()) << back.Refusal;
  EXPECT_TRUE(back.Warnings.empty()) << back.Warnings[0];
  // Working out the checksums afresh changes nothing, so the exported file already carried the
  // right ones.
  EXPECT_EQ(formats::WithPuzChecksums(dir.Read("tea.puz")).Value, dir.Read("tea.puz"));
  ASSERT_EQ(back.Value.Down.count(), 2u);
  // Counted from 0: COW is the first down word, TOE the second.
  EXPECT_EQ(back.Value.Down.at(1).Clue, "One of ten on your feet");

  dir.Write("taken.puz", "mine");
  CommandOutput again = RunSysopCommand({"export", dir / "ZWPUZZLE.001", "--to", dir / "taken.puz"});
  // Code 1 and not 2: the command line was understood, but no file was written.
  EXPECT_EQ(again.Code, 1);
  EXPECT_EQ(again.Out, dir / "taken.puz" + ": exists already, and is not replaced\n");
  EXPECT_EQ(dir.Read("taken.puz"), "mine");
}

TEST(Export, APuzzleTheFormatCannotHoldIsRefused) {
  ScratchDirectory dir;
  // Two down words that overlap: the door plays them, .puz numbers runs.
  std::string overlapping = kDoor;
  // A replaced length of 0 inserts before the END line. OW starts at column 1, row 2, so it lies
  // on the last two letters of COW and agrees with both.
  overlapping.replace(overlapping.find("---------------------------------------------------- END"), 0,
                      "1,2 OW\r\nCry of pain\r\n\r\n");
  dir.Write("overlap.txt", overlapping);
  CommandOutput out = RunSysopCommand({"export", dir / "overlap.txt", "--to", dir / "out.puz"});
  EXPECT_EQ(out.Code, 1);
  // A search backwards from position 0 can match only at the very start, so the line must begin
  // with the source file's name.
  EXPECT_EQ(out.Out.rfind(dir / "overlap.txt" + ": ", 0), 0u) << out.Out;
  EXPECT_FALSE(fs::exists(dir / "out.puz"));
}

}  // namespace
}  // namespace zw::maker
