#include <gtest/gtest.h>

#include <filesystem>

#include "maker/maker.h"
#include "maker/test_support.h"
#include "maker/words.h"
#include "platform/os/clock.h"
#include "tests/support/other_node.h"

namespace zw::maker {
namespace {

using testing::PuzzleOf;
using testing::ScratchDirectory;
using testing::TestMaker;

const std::string kRule(52, '-');

std::string GoodFile() {
  return "Pets\r\n2\r\n1\r\nMe\r\n" + kRule + " ACROSS\r\n1,1 OX\r\nBovine\r\n \r\n" + kRule +
         " DOWN\r\n1,1 O\r\nRing\r\n*\r\n2,1 X\r\nKiss\r\n\r\n" + kRule + " END\r\n";
}

struct LoadTest : ::testing::Test {
  ScratchDirectory dir;
  TestMaker t;
};

TEST_F(LoadTest, AMissingFileChangesNothing) {
  t.maker.puzzle = PuzzleOf({"AB"});
  EXPECT_FALSE(LoadPuzzle(t.maker, dir / "NONE.PUZ"));
  EXPECT_EQ(t.maker.puzzle->columns, 2);
  EXPECT_TRUE(t.keys.screens.empty());
  EXPECT_FALSE(LoadPuzzle(t.maker, dir.path));  // a directory is no file either
}

TEST_F(LoadTest, AGoodFileBecomesThePuzzleAndTheFileName) {
  dir.Write("pets.puz", GoodFile());
  EXPECT_TRUE(LoadPuzzle(t.maker, dir / "PETS.PUZ"));  // found without regard to case
  EXPECT_EQ(t.maker.currentFileName, dir / "PETS.PUZ");
  EXPECT_EQ(t.maker.puzzle->title, "Pets");
  EXPECT_TRUE(t.maker.puzzle->down.Find(1, 1)->solved);
  EXPECT_TRUE(t.keys.screens.empty());
}

TEST_F(LoadTest, AFaultyFileShowsItsLineAndKeepsWhatWasRead) {
  std::string bad = GoodFile();
  bad.replace(bad.find("2,1 X"), 5, "2,1 Y");    // still agrees: one letter alone
  bad.replace(bad.find("1,1 O\r"), 5, "1,1 Q");  // differs from the O of OX
  dir.Write("BAD.PUZ", bad);
  t.maker.currentFileName = "OLD.PUZ";
  t.keys.Type(" ");
  EXPECT_FALSE(LoadPuzzle(t.maker, dir / "BAD.PUZ"));
  ASSERT_EQ(t.keys.screens.size(), 1u);
  EXPECT_EQ(t.RowAtLastKey(11).substr(19, 33),
            "\xB3"
            "Error loading Puzzle (line #12)\xB3");
  EXPECT_EQ(t.keys.screens[0].at(19, 9).ch, 0xDA);
  EXPECT_EQ(t.maker.currentFileName, "OLD.PUZ");
  ASSERT_TRUE(t.maker.puzzle);
  EXPECT_EQ(t.maker.puzzle->across.count(), 1u);
  EXPECT_EQ(t.Row(11), std::string(80, ' '));
}

TEST_F(LoadTest, SizeMessagesSitAtTenTen) {
  dir.Write("COLS.PUZ", "T\r\n0\r\n5\r\n");
  dir.Write("ROWS.PUZ", "T\r\n5\r\nnone\r\n");
  t.keys.Type("  ");
  EXPECT_FALSE(LoadPuzzle(t.maker, dir / "COLS.PUZ"));
  EXPECT_EQ(t.RowAtLastKey(11).substr(9, 51),
            "\xB3"
            "Error loading Puzzle. # of columns is less than 1\xB3");
  EXPECT_FALSE(LoadPuzzle(t.maker, dir / "ROWS.PUZ"));
  EXPECT_EQ(t.RowAtLastKey(11).substr(9, 48),
            "\xB3"
            "Error loading Puzzle. # of rows is less than 1\xB3");
  EXPECT_EQ(t.maker.puzzle->columns, 5);  // the partly read puzzle stays
}

struct SaveTest : ::testing::Test {
  void SetUp() override {
    t.maker.puzzle = PuzzleOf({"OX"});
    t.maker.puzzle->title = "Pets";
    t.maker.puzzle->author = "Me";
    SyncWords(*t.maker.puzzle);
    t.maker.puzzle->across.Find(1, 1)->clue = "Bovine";
    t.maker.puzzle->down.Find(1, 1)->clue = "Ring";
  }
  std::string Screen() {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += t.Row(r).substr(0, t.Row(r).find_last_not_of(' ') + 1) + "\n";
    return s;
  }
  ScratchDirectory dir;
  TestMaker t;
};

TEST_F(SaveTest, WritesTheFileAndShowsItsProgress) {
  std::string name = dir / "PETS.PUZ";
  t.keys.Type(name + "\r" + "x");
  SavePuzzle(t.maker);
  EXPECT_EQ(t.keys.left(), 0u);
  EXPECT_EQ(dir.Read("PETS.PUZ"), "Pets\r\n2\r\n1\r\nMe\r\n" + kRule + " ACROSS\r\n1,1 OX\r\nBovine\r\n \r\n" + kRule +
                                      " DOWN\r\n1,1 O\r\nRing\r\n \r\n2,1 X\r\n\r\n \r\n" + kRule + " END\r\n");
  EXPECT_EQ(t.maker.currentFileName, name);
  std::string expected = "Filename to save as []: " + name + "\n";
  if (expected.size() > 81) expected.insert(80, "\n");
  expected +=
      "Writing puzzle....\n----- ACROSS -----\n------ DOWN ------\nClue missing for X\n------ END ------\nDone!\n";
  EXPECT_EQ(Screen().substr(0, expected.size()), expected);
}

TEST_F(SaveTest, AnEmptyNameTakesTheCurrentOneOrNothing) {
  t.keys.Type("\r");
  SavePuzzle(t.maker);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  EXPECT_EQ(t.Row(1).substr(0, 25), "Filename to save as []:  ");
  EXPECT_EQ(t.Row(2), std::string(80, ' '));  // no message either
  t.maker.currentFileName = dir / "CURRENT.PUZ";
  t.keys.Type("\r ");
  SavePuzzle(t.maker);
  EXPECT_EQ(t.Row(1).substr(0, 22), "Filename to save as [/");
  EXPECT_NE(dir.Read("CURRENT.PUZ").find("1,1 OX"), std::string::npos);
}

TEST_F(SaveTest, AnExistingFileIsReplacedOnlyOnYes) {
  dir.Write("PETS.PUZ", "old");
  t.maker.currentFileName = dir / "pets.puz";
  t.keys.Type("\r\r");  // an empty answer is no
  SavePuzzle(t.maker);
  EXPECT_EQ(t.Row(3).substr(0, 40), "File already exists! Overwrite? (y/N):  ");
  t.keys.Type("\rno\r");
  SavePuzzle(t.maker);
  EXPECT_EQ(dir.Read("PETS.PUZ"), "old");
  t.keys.Type("\rYes\r ");
  SavePuzzle(t.maker);
  EXPECT_NE(dir.Read("PETS.PUZ").find("1,1 OX"), std::string::npos);
  EXPECT_EQ(t.keys.left(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "pets.puz"));  // the existing entry was replaced, whatever its case
}

TEST_F(SaveTest, AFileThatCannotBeMadeIsReportedAndNothingChanges) {
  std::string name = dir / "missing/PETS.PUZ";
  t.maker.currentFileName = "KEEP.PUZ";
  t.keys.Type(name + "\r" + "k");
  SavePuzzle(t.maker);
  EXPECT_EQ(t.keys.left(), 0u);
  std::string text = "Error opening \"" + name + "\"!";
  EXPECT_NE(t.RowAtLastKey(11).find(text), std::string::npos);  // moved left to fit
  EXPECT_EQ(t.maker.currentFileName, "KEEP.PUZ");
  EXPECT_EQ(Screen().find("Writing puzzle"), std::string::npos);
}

TEST_F(SaveTest, IntoADoorDirectoryOnlyWhileNoNodeHoldsTheDoorsLock) {
  platform::FakeClock clock;
  t.maker.clock = &clock;
  const std::string lockFile = dir / platform::kNodeLockName;
  dir.Write("PETS.PUZ", "old");
  {
    zw::testing::OtherNodeHoldsLock node(lockFile);  // a door node in the middle of a save
    t.keys.Type(dir / "PETS.PUZ" + "\ry\rk");
    SavePuzzle(t.maker);
    EXPECT_EQ(t.keys.left(), 0u);
    EXPECT_NE(t.RowAtLastKey(11).find("The door is busy: \""), std::string::npos);
    EXPECT_EQ(dir.Read("PETS.PUZ"), "old");
    EXPECT_GE(clock.slept(), 5000);
    EXPECT_TRUE(t.maker.puzzle);
  }
  t.keys.Type(dir / "PETS.PUZ" + "\ry\r ");
  SavePuzzle(t.maker);
  EXPECT_NE(dir.Read("PETS.PUZ").find("1,1 OX\r\nBovine\r\n \r\n"), std::string::npos);  // as the sysop saved it
  EXPECT_EQ(dir.Read(platform::kNodeLockName), "");
}

TEST_F(SaveTest, AFailedWriteIsReportedAndThePuzzleKept) {
  std::filesystem::create_directory(dir / "TAKEN.PUZ");
  t.keys.Type(dir / "TAKEN.PUZ" + "\r" + "k");
  SavePuzzle(t.maker);
  EXPECT_EQ(t.keys.left(), 0u);
  EXPECT_NE(t.RowAtLastKey(11).find("Error opening \""), std::string::npos);
  EXPECT_EQ(t.RowAtLastKey(6).substr(0, 18), "------ END ------ ");  // shown after the lines
  EXPECT_EQ(Screen().find("Done!"), std::string::npos);
  EXPECT_TRUE(t.maker.currentFileName.empty());
  EXPECT_TRUE(t.maker.puzzle);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);  // no temporary file left
}

}  // namespace
}  // namespace zw::maker
