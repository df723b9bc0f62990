#include <gtest/gtest.h>
#include <sys/stat.h>

#include "game/game.h"
#include "game/progress.h"
#include "game/puzzle_file.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

const std::string kLittle =
    "Little one\r\n3\r\n3\r\nThe Sysop\r\n"
    "---------------------------------------------------- ACROSS\r\n"
    "1,1 cat\r\nFeline\r\n \r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 cow\r\nDairy animal\r\n\r\n"
    "---------------------------------------------------- END\r\n";

std::string Written(bool catSolved, bool cowSolved) {
  return std::string("Little one\r\n3\r\n3\r\nThe Sysop\r\n") +
         "---------------------------------------------------- ACROSS\r\n" + "1,1 CAT\r\nFeline\r\n" +
         (catSolved ? "*" : "") + "\r\n" + "---------------------------------------------------- DOWN\r\n" +
         "1,1 COW\r\nDairy animal\r\n" + (cowSolved ? "*" : "") + "\r\n" +
         "---------------------------------------------------- END\r\n";
}

TEST(SaveProgress, RewritesTheFileWithCapitalsAndSolvedFlags) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  read->puzzle.across.at(0).solved = true;
  SaveProgress(f.game, read->puzzle, "ZWPUZZLE.ABC");
  EXPECT_EQ(ReadFile("ZWPUZZLE.ABC"), Written(true, false));
  EXPECT_FALSE(std::filesystem::exists("SVPuzzle.ABC"));
}

TEST(SaveProgress, GivesAFullySolvedPuzzleItsSolvedName) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  for (auto* list : {&read->puzzle.across, &read->puzzle.down}) list->at(0).solved = true;
  SaveProgress(f.game, read->puzzle, "ZWPUZZLE.ABC");
  EXPECT_FALSE(std::filesystem::exists("ZWPUZZLE.ABC"));
  EXPECT_EQ(ReadFile("SVPuzzle.ABC"), Written(true, true));
}

TEST(SaveProgress, NeverRenamesOverAnExistingSolvedFile) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  WriteFile("svpuzzle.abc", "another puzzle");
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  for (auto* list : {&read->puzzle.across, &read->puzzle.down}) list->at(0).solved = true;
  f.Type(" ");
  SaveProgress(f.game, read->puzzle, "ZWPUZZLE.ABC");
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_NE(f.Sent().find("Unable to rename solved puzzle: ZWPUZZLE.ABC"), std::string::npos);
  EXPECT_EQ(ReadFile("ZWPUZZLE.ABC"), Written(true, true));
  EXPECT_EQ(ReadFile("svpuzzle.abc"), "another puzzle");
}

TEST(SaveProgress, ReportsAFileThatCannotBeWritten) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  mkdir("ZWPUZZLE.XYZ", 0755);
  f.Type(" ");
  SaveProgress(f.game, read->puzzle, "ZWPUZZLE.XYZ");
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_NE(f.Sent().find("Unable to save puzzle: ZWPUZZLE.XYZ. Please report error to sysop."), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory("ZWPUZZLE.XYZ"));
}

TEST(SaveProgress, SolvedNameKeepsTheExtension) {
  struct Case {
    const char* name;
    const char* solved;
  };
  const Case cases[] = {
      {"ZWPUZZLE.QRX", "SVPuzzle.QRX"}, {"ZwPuzzle.abc", "SVPuzzle.abc"}, {"ZWPUZZLE.AB", "SVPuzzle.AB"},
      {"ZWPUZZLE.A", "SVPuzzle.A"},     {"ZWPUZZLE", "SVPuzzle"},          {"ZWPUZZLE.", "SVPuzzle."},
  };
  for (const Case& c : cases) EXPECT_EQ(SolvedName(c.name), c.solved) << c.name;
}

TEST(ReadPuzzleFile, MissingFileGivesNoMessage) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.game, "zwpuzzle.abc");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->puzzle.title, "Little one");
  EXPECT_FALSE(read->AllSolved);
  f.Sent();
  EXPECT_FALSE(ReadPuzzleFile(f.game, "ZWPUZZLE.NOT"));
  EXPECT_EQ(f.Sent(), "");
}

TEST(ReadPuzzleFile, BrokenFileShowsItsMessageAndWaitsForAKey) {
  GameFixture f;
  std::string broken = kLittle;
  broken.replace(broken.find("Dairy animal"), 12, "");
  WriteFile("ZWPUZZLE.BAD", broken);
  f.Type("x");
  EXPECT_FALSE(ReadPuzzleFile(f.game, "ZWPUZZLE.BAD"));
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_EQ(f.Sent(), "Error loading Puzzle. Clue Missing. Please inform sysop");
}

}  // namespace
}  // namespace zw::game
