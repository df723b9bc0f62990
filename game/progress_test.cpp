/*
 * Checks how a played puzzle goes back into its file and how puzzle files are read. The save tests
 * read a file with ReadPuzzleFile, mark words solved in the copy in memory and call SaveProgress,
 * which compares that copy with the puzzle as first read and applies the difference to the file as
 * it is by then. Between the reading and the save some tests change, delete or rename the file or
 * hold the lock, as another node or the sysop might. They then compare the files and the messages
 * sent to the caller.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "game/game.h"
#include "game/progress.h"
#include "game/puzzle_file.h"
#include "game/shared_files.h"
#include "tests/support/game_fixture.h"
#include "tests/support/other_node.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

// Lower-case words and a blank in the status line of "cat": the file differs from what the game
// writes, so a save that merely copied it would not match Written.
const std::string kLittle =
    "Little one\r\n3\r\n3\r\nThe Sysop\r\n"
    "---------------------------------------------------- ACROSS\r\n"
    "1,1 cat\r\nFeline\r\n \r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 cow\r\nDairy animal\r\n\r\n"
    "---------------------------------------------------- END\r\n";

// The same puzzle as a save formats it: words in capitals, and each status line either "*" or
// empty.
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
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.Game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  // Only Puzzle is changed. AsRead still has the word open, and that difference is what makes it
  // this visit's word.
  read->Puzzle.Across.at(0).Solved = true;
  SaveProgress(f.Game, *read, "ZWPUZZLE.ABC");
  EXPECT_EQ(ReadFile("ZWPUZZLE.ABC"), Written(true, false));
  // COW is still open, so the file keeps its name.
  EXPECT_FALSE(std::filesystem::exists("SVPuzzle.ABC"));
}

TEST(SaveProgress, GivesAFullySolvedPuzzleItsSolvedName) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.Game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  // The list holds pointers, so the puzzle itself is marked and not a copy of its words.
  for (auto* list : {&read->Puzzle.Across, &read->Puzzle.Down}) list->at(0).Solved = true;
  SaveProgress(f.Game, *read, "ZWPUZZLE.ABC");
  EXPECT_FALSE(std::filesystem::exists("ZWPUZZLE.ABC"));
  EXPECT_EQ(ReadFile("SVPuzzle.ABC"), Written(true, true));
}

TEST(SaveProgress, NeverRenamesOverAnExistingSolvedFile) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  // The solved name is taken in another case, which must count as taken all the same.
  WriteFile("svpuzzle.abc", "another puzzle");
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.Game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  for (auto* list : {&read->Puzzle.Across, &read->Puzzle.Down}) list->at(0).Solved = true;
  f.Type(" ");
  SaveProgress(f.Game, *read, "ZWPUZZLE.ABC");
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_NE(f.Sent().find("Unable to rename solved puzzle: ZWPUZZLE.ABC"), std::string::npos);
  // The words are written before the renaming is tried, so a failed rename loses no progress.
  EXPECT_EQ(ReadFile("ZWPUZZLE.ABC"), Written(true, true));
  EXPECT_EQ(ReadFile("svpuzzle.abc"), "another puzzle");
}

TEST(SaveProgress, ReportsAFileThatCannotBeWritten) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.Game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  // A directory does exist under the name, so the save cannot pass it over in silence as a puzzle
  // that is gone.
  mkdir("ZWPUZZLE.XYZ", 0755);
  f.Type(" ");
  SaveProgress(f.Game, *read, "ZWPUZZLE.XYZ");
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_NE(f.Sent().find("Unable to save puzzle: ZWPUZZLE.XYZ. Please report error to sysop."), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory("ZWPUZZLE.XYZ"));
}

TEST(SaveProgress, SolvedNameKeepsTheExtension) {
  struct Case {
    const char* Name;
    const char* Solved;
  };
  // The last four characters carry the extension over: "ZWPUZZLE.AB" gives "E.AB", so
  // "SVPuzzleE.AB" is formed and its base cut to eight, SVPuzzle.AB. Without a dot "ZZLE" is
  // appended and cut off again.
  const Case cases[] = {
      {"ZWPUZZLE.QRX", "SVPuzzle.QRX"}, {"ZwPuzzle.abc", "SVPuzzle.abc"}, {"ZWPUZZLE.AB", "SVPuzzle.AB"},
      {"ZWPUZZLE.A", "SVPuzzle.A"},     {"ZWPUZZLE", "SVPuzzle"},         {"ZWPUZZLE.", "SVPuzzle."},
  };
  for (const Case& c : cases) EXPECT_EQ(SolvedName(c.Name), c.Solved) << c.Name;
}

// 3 by 3: CAT and EYE across, CUE and TEE down, as the game writes it.
std::string Three(bool cat, bool eye, bool cue, bool tee, const std::string& catClue = "Feline") {
  // The third line of every word, after its place and its clue: "*" once solved, otherwise empty.
  auto status = [](bool solved) { return std::string(solved ? "*" : "") + "\r\n"; };
  // A place is column, then row: EYE runs across from column 1 of row 3, TEE down from column 3 of
  // row 1.
  return "Small one\r\n3\r\n3\r\nThe Sysop\r\n---------------------------------------------------- ACROSS\r\n"
         "1,1 CAT\r\n" +
         catClue + "\r\n" + status(cat) + "1,3 EYE\r\nYou see with it\r\n" + status(eye) +
         "---------------------------------------------------- DOWN\r\n1,1 CUE\r\nHint for an actor\r\n" + status(cue) +
         "3,1 TEE\r\nGolf peg\r\n" + status(tee) + "---------------------------------------------------- END\r\n";
}

TEST(SaveProgress, MarksTheVisitsWordsInTheFileAsItIsNow) {
  struct Case {
    const char* What;
    std::optional<std::string> Meanwhile;  // the file once the visit has begun; none: deleted
    std::optional<std::string> SolvedMeanwhile;
    std::optional<std::string> Open, Solved;  // afterwards
    const char* Message;
  };
  const std::string junk = "the sysop is still copying this in";
  // The visit solves CAT in each case. A word solved by others and a changed clue must survive
  // beside it; with the other three already solved, CAT completes the puzzle and the file moves to
  // its solved name. An empty optional means no file, so a deleted puzzle must not come back, nor
  // one renamed by another node be written anew under its old name.
  const Case cases[] = {
      {"another caller solved a word", Three(false, false, true, false), {}, Three(true, false, true, false), {}, ""},
      {"the sysop changed a clue",
       Three(false, false, false, false, "Purrs"),
       {},
       Three(true, false, false, false, "Purrs"),
       {},
       ""},
      {"others solved the rest: renamed once, by this save",
       Three(false, true, true, true),
       {},
       {},
       Three(true, true, true, true),
       ""},
      {"the sysop deleted it", {}, {}, {}, {}, ""},
      {"another node solved it and renamed it",
       {},
       Three(true, true, true, true),
       {},
       Three(true, true, true, true),
       ""},
      {"no puzzle any more", junk, {}, junk, {}, "Unable to save puzzle: ZWPUZZLE.ABC. Please report error to sysop."},
  };
  for (const Case& c : cases) {
    GameFixture f;
    WriteFile("ZWPUZZLE.ABC", Three(false, false, false, false));
    std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.Game, "ZWPUZZLE.ABC");
    ASSERT_TRUE(read);
    read->Puzzle.Across.Find(1, 1)->Solved = true;  // this caller's word: CAT
    // Removed first, so that a case without Meanwhile leaves no file under the old name.
    std::filesystem::remove("ZWPUZZLE.ABC");
    if (c.Meanwhile) WriteFile("ZWPUZZLE.ABC", *c.Meanwhile);
    if (c.SolvedMeanwhile) WriteFile("SVPuzzle.ABC", *c.SolvedMeanwhile);
    // Only a message waits for a key. One typed in the silent cases would be left over and fail
    // AllKeysTaken.
    if (*c.Message) f.Type(" ");
    SaveProgress(f.Game, *read, "ZWPUZZLE.ABC");
    EXPECT_TRUE(f.AllKeysTaken()) << c.What;
    std::string sent = f.Sent();
    if (*c.Message) {
      EXPECT_NE(sent.find(c.Message), std::string::npos) << c.What;
    } else {
      EXPECT_EQ(sent, "") << c.What;
    }
    // A missing file becomes an empty optional, so it compares equal to the empty ones in the
    // table.
    auto file = [](const char* name) -> std::optional<std::string> {
      if (!std::filesystem::exists(name)) return std::nullopt;
      return ReadFile(name);
    };
    EXPECT_EQ(file("ZWPUZZLE.ABC"), c.Open) << c.What;
    EXPECT_EQ(file("SVPuzzle.ABC"), c.Solved) << c.What;
  }
}

TEST(SaveProgress, ANodeKeptWaitingPastTheWaitSavesNothingAndSaysSoInOneLine) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", Three(false, false, false, false));
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.Game, "ZWPUZZLE.ABC");
  ASSERT_TRUE(read);
  read->Puzzle.Across.Find(1, 1)->Solved = true;
  testing::OtherNodeHoldsLock other;
  f.Type(" ");
  SaveProgress(f.Game, *read, "ZWPUZZLE.ABC");
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_NE(f.Sent().find("The files are busy on another node: nothing could be saved this time."), std::string::npos);
  // The save sleeps out the whole wait before giving up, and overshoots it by less than 100 ms.
  EXPECT_GE(f.Clock.slept(), kLockWaitMs);
  EXPECT_LT(f.Clock.slept(), kLockWaitMs + 100);
  EXPECT_EQ(ReadFile("ZWPUZZLE.ABC"), Three(false, false, false, false));
  other.Kill();  // the kernel lets the lock go with it: the next save goes through at once
  // The failed save left the visit as it was, with CAT still differing from AsRead, so the same
  // visit can be saved again.
  SaveProgress(f.Game, *read, "ZWPUZZLE.ABC");
  EXPECT_EQ(ReadFile("ZWPUZZLE.ABC"), Three(true, false, false, false));
}

TEST(ReadPuzzleFile, MissingFileGivesNoMessage) {
  GameFixture f;
  WriteFile("ZWPUZZLE.ABC", kLittle);
  // The name is given in lower case and still finds the file.
  std::optional<LoadedPuzzle> read = ReadPuzzleFile(f.Game, "zwpuzzle.abc");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Puzzle.Title, "Little one");
  EXPECT_FALSE(read->AllSolved);
  f.Sent();
  // A missing file yields neither a puzzle nor a refusal text, so nothing is shown and no key is
  // waited for; none was typed here.
  EXPECT_FALSE(ReadPuzzleFile(f.Game, "ZWPUZZLE.NOT"));
  EXPECT_EQ(f.Sent(), "");
}

TEST(ReadPuzzleFile, BrokenFileShowsItsMessageAndWaitsForAKey) {
  GameFixture f;
  std::string broken = kLittle;
  // Takes out the clue's 12 characters but not its line end, which leaves an empty line where the
  // clue belongs.
  broken.replace(broken.find("Dairy animal"), 12, "");
  WriteFile("ZWPUZZLE.BAD", broken);
  f.Type("x");
  EXPECT_FALSE(ReadPuzzleFile(f.Game, "ZWPUZZLE.BAD"));
  EXPECT_TRUE(f.AllKeysTaken());
  // The whole output is compared: the message comes without a cleared screen before it or a line
  // end after it.
  EXPECT_EQ(f.Sent(), "Error loading Puzzle. Clue Missing. Please inform sysop");
}

}  // namespace
}  // namespace zw::game
