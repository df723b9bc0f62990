/*
 * Drives LoadPuzzle and SavePuzzle with real files in a scratch directory and a TestMaker that
 * stands in for keyboard and screen. Keys are queued with Type before the call, since both
 * functions read them while they run; a count of 0 left shows that each was used. Message boxes
 * are gone once a key dismisses them, so they are checked on the screen as it stood at the last
 * key, and what remains afterwards through Row.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "maker/load_save.h"
#include "maker/maker.h"
#include "maker/test_support.h"
#include "maker/words.h"
#include "platform/os/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/other_node.h"

namespace zw::maker {
namespace {

using testing::PuzzleOf;
using testing::ScratchDirectory;
using testing::TestMaker;

// The same 52 hyphens the maker writes before ACROSS, DOWN and END; the saved file is compared
// byte for byte.
const std::string kRule(52, '-');

// Two columns by one row, with the three forms of the line after a clue: a blank and an empty line
// for an unsolved word, an asterisk for a solved one.
std::string GoodFile() {
  return "Pets\r\n2\r\n1\r\nMe\r\n" + kRule + " ACROSS\r\n1,1 OX\r\nBovine\r\n \r\n" + kRule +
         " DOWN\r\n1,1 O\r\nRing\r\n*\r\n2,1 X\r\nKiss\r\n\r\n" + kRule + " END\r\n";
}

struct LoadTest : ::testing::Test {
  ScratchDirectory Dir;
  TestMaker T;
};

// The old puzzle stays because LoadPuzzle returns before it touches the maker. No screen was
// recorded, so no box asked for a key; telling the user is left to the caller.
TEST_F(LoadTest, AMissingFileChangesNothing) {
  T.Maker.Puzzle = PuzzleOf({"AB"});
  EXPECT_FALSE(LoadPuzzle(T.Maker, Dir / "NONE.PUZ"));
  EXPECT_EQ(T.Maker.Puzzle->Columns, 2);
  EXPECT_TRUE(T.Keys.Screens.empty());
  EXPECT_FALSE(LoadPuzzle(T.Maker, Dir.Path));  // a directory is no file either
}

TEST_F(LoadTest, AGoodFileBecomesThePuzzleAndTheFileName) {
  Dir.Write("pets.puz", GoodFile());
  EXPECT_TRUE(LoadPuzzle(T.Maker, Dir / "PETS.PUZ"));  // found without regard to case
  // The name is kept as it was asked for, not as the disk spells it.
  EXPECT_EQ(T.Maker.CurrentFileName, Dir / "PETS.PUZ");
  EXPECT_EQ(T.Maker.Puzzle->Title, "Pets");
  EXPECT_TRUE(T.Maker.Puzzle->Down.Find(1, 1)->Solved);
  EXPECT_TRUE(T.Keys.Screens.empty());
}

// The puzzle read so far replaces the old one even on an error, but the file name changes only on
// success, so it stays OLD.PUZ.
TEST_F(LoadTest, AFaultyFileShowsItsLineAndKeepsWhatWasRead) {
  std::string bad = GoodFile();
  bad.replace(bad.find("2,1 X"), 5, "2,1 Y");    // still agrees: one letter alone
  bad.replace(bad.find("1,1 O\r"), 5, "1,1 Q");  // differs from the O of OX
  Dir.Write("BAD.PUZ", bad);
  T.Maker.CurrentFileName = "OLD.PUZ";
  T.Keys.Type(" ");
  EXPECT_FALSE(LoadPuzzle(T.Maker, Dir / "BAD.PUZ"));
  ASSERT_EQ(T.Keys.Screens.size(), 1u);
  EXPECT_EQ(T.RowAtLastKey(11).substr(19, 33),
            "\xB3"
            "Error loading Puzzle (line #12)\xB3");
  // Counted from 0: the upper left corner is at column 20, row 10, one row above the text.
  EXPECT_EQ(T.Keys.Screens[0].at(19, 9).Ch, 0xDA);
  EXPECT_EQ(T.Maker.CurrentFileName, "OLD.PUZ");
  ASSERT_TRUE(T.Maker.Puzzle);
  EXPECT_EQ(T.Maker.Puzzle->Across.count(), 1u);
  // The box is taken away again after the key.
  EXPECT_EQ(T.Row(11), std::string(80, ' '));
}

TEST_F(LoadTest, SizeMessagesSitAtTenTen) {
  Dir.Write("COLS.PUZ", "T\r\n0\r\n5\r\n");
  Dir.Write("ROWS.PUZ", "T\r\n5\r\nnone\r\n");
  // One key for each of the two boxes.
  T.Keys.Type("  ");
  EXPECT_FALSE(LoadPuzzle(T.Maker, Dir / "COLS.PUZ"));
  EXPECT_EQ(T.RowAtLastKey(11).substr(9, 51),
            "\xB3"
            "Error loading Puzzle. # of columns is less than 1\xB3");
  EXPECT_FALSE(LoadPuzzle(T.Maker, Dir / "ROWS.PUZ"));
  EXPECT_EQ(T.RowAtLastKey(11).substr(9, 48),
            "\xB3"
            "Error loading Puzzle. # of rows is less than 1\xB3");
  // The columns were read before "none" failed as a number of rows.
  EXPECT_EQ(T.Maker.Puzzle->Columns, 5);  // the partly read puzzle stays
}

struct SaveTest : ::testing::Test {
  void SetUp() override {
    T.Maker.Puzzle = PuzzleOf({"OX"});
    T.Maker.Puzzle->Title = "Pets";
    T.Maker.Puzzle->Author = "Me";
    // The words have to be made from the grid first; only then is there an entry at 1,1 to give a
    // clue to.
    SyncWords(*T.Maker.Puzzle);
    T.Maker.Puzzle->Across.Find(1, 1)->Clue = "Bovine";
    T.Maker.Puzzle->Down.Find(1, 1)->Clue = "Ring";
  }
  // The 25 rows as text without trailing blanks. On an empty row find_last_not_of gives npos, and
  // adding 1 wraps to 0, so the row becomes an empty line.
  std::string Screen() {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += T.Row(r).substr(0, T.Row(r).find_last_not_of(' ') + 1) + "\n";
    return s;
  }
  ScratchDirectory Dir;
  TestMaker T;
};

TEST_F(SaveTest, WritesTheFileAndShowsItsProgress) {
  std::string name = Dir / "PETS.PUZ";
  // Enter ends the name; the x answers the wait for a key after "Done!".
  T.Keys.Type(name + "\r" + "x");
  SavePuzzle(T.Maker);
  EXPECT_EQ(T.Keys.left(), 0u);
  EXPECT_EQ(Dir.Read("PETS.PUZ"), "Pets\r\n2\r\n1\r\nMe\r\n" + kRule + " ACROSS\r\n1,1 OX\r\nBovine\r\n \r\n" + kRule +
                                      " DOWN\r\n1,1 O\r\nRing\r\n \r\n" + kRule + " END\r\n");
  EXPECT_EQ(T.Maker.CurrentFileName, name);
  std::string expected = "Filename to save as []: " + name + "\n";
  // Prompt and name may need more than 80 columns, depending on where the scratch directory lies,
  // and then the screen wraps once. The limit is 81 because the line break is counted too.
  if (expected.size() > 81) expected.insert(80, "\n");
  expected += "Writing puzzle....\n----- ACROSS -----\n------ DOWN ------\n------ END ------\nDone!\n";
  EXPECT_EQ(Screen().substr(0, expected.size()), expected);
}

TEST_F(SaveTest, AnEmptyNameTakesTheCurrentOneOrNothing) {
  T.Keys.Type("\r");
  SavePuzzle(T.Maker);
  EXPECT_TRUE(std::filesystem::is_empty(Dir.Path));
  EXPECT_EQ(T.Row(1).substr(0, 25), "Filename to save as []:  ");
  EXPECT_EQ(T.Row(2), std::string(80, ' '));  // no message either
  T.Maker.CurrentFileName = Dir / "CURRENT.PUZ";
  // Enter alone accepts the name shown in brackets, and the blank is the key after "Done!".
  T.Keys.Type("\r ");
  SavePuzzle(T.Maker);
  EXPECT_EQ(T.Row(1).substr(0, 22), "Filename to save as [/");
  EXPECT_NE(Dir.Read("CURRENT.PUZ").find("1,1 OX"), std::string::npos);
}

TEST_F(SaveTest, AnExistingFileIsReplacedOnlyOnYes) {
  Dir.Write("PETS.PUZ", "old");
  T.Maker.CurrentFileName = Dir / "pets.puz";
  // The first Enter takes the current name, the second answers the question.
  T.Keys.Type("\r\r");  // an empty answer is no
  SavePuzzle(T.Maker);
  EXPECT_EQ(T.Row(3).substr(0, 40), "File already exists! Overwrite? (y/N):  ");
  T.Keys.Type("\rno\r");
  SavePuzzle(T.Maker);
  EXPECT_EQ(Dir.Read("PETS.PUZ"), "old");
  // Only the first letter of the answer counts, in either case, so "Yes" will do.
  T.Keys.Type("\rYes\r ");
  SavePuzzle(T.Maker);
  EXPECT_NE(Dir.Read("PETS.PUZ").find("1,1 OX"), std::string::npos);
  EXPECT_EQ(T.Keys.left(), 0u);
  EXPECT_FALSE(std::filesystem::exists(Dir / "pets.puz"));  // the existing entry was replaced, whatever its case
}

// The missing directory is found out before the progress lines are shown, so "Writing puzzle" must
// not appear, and the failed name doesn't become the current one.
TEST_F(SaveTest, AFileThatCannotBeMadeIsReportedAndNothingChanges) {
  std::string name = Dir / "missing/PETS.PUZ";
  T.Maker.CurrentFileName = "KEEP.PUZ";
  T.Keys.Type(name + "\r" + "k");
  SavePuzzle(T.Maker);
  EXPECT_EQ(T.Keys.left(), 0u);
  std::string text = "Error opening \"" + name + "\"!";
  EXPECT_NE(T.RowAtLastKey(11).find(text), std::string::npos);  // moved left to fit
  EXPECT_EQ(T.Maker.CurrentFileName, "KEEP.PUZ");
  EXPECT_EQ(Screen().find("Writing puzzle"), std::string::npos);
}

TEST_F(SaveTest, IntoADoorDirectoryOnlyWhileNoNodeHoldsTheDoorsLock) {
  zw::testing::FakeClock clock;
  T.Maker.Clock = &clock;
  // SavePuzzle looks for the lock in the directory of the file it saves, so the lock has to lie
  // beside PETS.PUZ.
  const std::string lockFile = Dir / platform::kNodeLockName;
  Dir.Write("PETS.PUZ", "old");
  {
    zw::testing::OtherNodeHoldsLock node(lockFile);  // a door node in the middle of a save
    // Name, yes to overwriting, then k to dismiss the busy message. The lock is tried only after
    // the questions are answered.
    T.Keys.Type(Dir / "PETS.PUZ" + "\ry\rk");
    SavePuzzle(T.Maker);
    EXPECT_EQ(T.Keys.left(), 0u);
    EXPECT_NE(T.RowAtLastKey(11).find("The door is busy: \""), std::string::npos);
    EXPECT_EQ(Dir.Read("PETS.PUZ"), "old");
    EXPECT_GE(clock.slept(), 5000);
    EXPECT_TRUE(T.Maker.Puzzle);
  }
  T.Keys.Type(Dir / "PETS.PUZ" + "\ry\r ");
  SavePuzzle(T.Maker);
  EXPECT_NE(Dir.Read("PETS.PUZ").find("1,1 OX\r\nBovine\r\n \r\n"), std::string::npos);  // as the sysop saved it
  // The save takes the door's lock file but leaves it in place and empty.
  EXPECT_EQ(Dir.Read(platform::kNodeLockName), "");
}

TEST_F(SaveTest, AFailedWriteIsReportedAndThePuzzleKept) {
  // A directory can't be opened as a text file, so no question about overwriting comes; the save
  // gets as far as replacing the file and fails there.
  std::filesystem::create_directory(Dir / "TAKEN.PUZ");
  T.Keys.Type(Dir / "TAKEN.PUZ" + "\r" + "k");
  SavePuzzle(T.Maker);
  EXPECT_EQ(T.Keys.left(), 0u);
  EXPECT_NE(T.RowAtLastKey(11).find("Error opening \""), std::string::npos);
  EXPECT_EQ(T.RowAtLastKey(5).substr(0, 18), "------ END ------ ");  // shown after the lines
  EXPECT_EQ(Screen().find("Done!"), std::string::npos);
  EXPECT_TRUE(T.Maker.CurrentFileName.empty());
  EXPECT_TRUE(T.Maker.Puzzle);
  // The one entry is the directory TAKEN.PUZ itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path), {}), 1);  // no temporary file left
}

}  // namespace
}  // namespace zw::maker
