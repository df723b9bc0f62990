/*
 * Runs ChoosePuzzle on small puzzle files written beforehand, with the caller's keys typed in
 * advance, and checks the screen rows, the text sent and the files left behind. A key string has
 * to answer the prompts one for one: a missing key ends the chooser with an exception, and a
 * surplus key makes AllKeysTaken fail. Choose plays a script that ends with Q, while ChooseAndStop
 * lets the keys run out so that the last page stays on the screen. The first entry of a page is on
 * row 6.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "game/chooser.h"
#include "game/game.h"
#include "game/shared_files.h"
#include "tests/support/game_fixture.h"
#include "tests/support/other_node.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

// Builds a whole puzzle file with GO across and G down from the same cell, so that answering GO
// also completes G. The status fills the line after each clue: empty for an open word, "*" for a
// solved one. Tests compare files written back with this text byte for byte, CRLF line ends
// included.
std::string Puzzle(const std::string& title, const std::string& author, const std::string& status = "") {
  return title + "\r\n2\r\n1\r\n" + author + "\r\n---------------------------------------------------- ACROSS\r\n" +
         "1,1 GO\r\nMove\r\n" + status + "\r\n---------------------------------------------------- DOWN\r\n" +
         "1,1 G\r\nA letter\r\n" + status + "\r\n---------------------------------------------------- END\r\n";
}

// Runs the chooser over the keys, which must end it with Q.
void Choose(GameFixture& f, const std::string& keys) {
  f.Type(keys);
  ChoosePuzzle(f.Game);
  EXPECT_TRUE(f.AllKeysTaken());
}

// Runs the chooser until the keys run out, leaving its screen to look at.
void ChooseAndStop(GameFixture& f, const std::string& keys) {
  f.Type(keys);
  EXPECT_THROW(ChoosePuzzle(f.Game), testing::ScriptLine::OutOfKeys);
}

TEST(Chooser, ListsByTitleAndAuthorAndMarksSolvedFiles) {
  GameFixture f;
  WriteFile("ZWPUZZLE.AAA", Puzzle("Beta", "Bea"));
  WriteFile("SVPuzzle.BBB", Puzzle("Alpha", "Al", "*"));
  WriteFile("ZwPuzzle.CCC", Puzzle("AB", "C"));
  WriteFile("ZWPUZZLE.DDD", Puzzle("A", "BC"));  // same text as "AB" by "C": listed once
  WriteFile("ZWPUZZLE.OLD.BAK", Puzzle("Backup", "X"));
  mkdir("ZWPUZZLE.DIR", 0755);
  ChooseAndStop(f, "");
  EXPECT_NE(f.Row(1).find("Page 1 of 1"), std::string::npos);
  EXPECT_NE(f.Row(2).find("Choose a Puzzle"), std::string::npos);
  std::string ab = f.Row(6).substr(0, 15);
  // Either of the two equal texts may be the one kept, and both sort before Alpha.
  EXPECT_TRUE(ab == "  1) AB (C)    " || ab == "  1) A (BC)    ") << f.Row(6);
  EXPECT_EQ(f.Row(7).substr(0, 27), "  2) Alpha (Al) <SOLVED>   ");
  EXPECT_EQ(f.Row(8).substr(0, 17), "  3) Beta (Bea)  ");
  // Row 9 is blank because neither the name with a second extension nor the directory is listed.
  EXPECT_EQ(f.Row(9).substr(0, 5), "     ");
  EXPECT_EQ(f.Row(18).substr(0, 47), "Puzzle #, (N)ext page, (P)rev page, or (Q)uit: ");
}

TEST(Chooser, SysopsSeeFileNamesAndMayDelete) {
  GameFixture f;
  f.Door.Session.SecurityLevel = 255;
  WriteFile("ZWPUZZLE.AAA", Puzzle("First", "A"));
  WriteFile("ZWPUZZLE.BBB", Puzzle("Second", "B"));
  // D asks which puzzle, 2 picks Second and y confirms.
  ChooseAndStop(f, "D2y");
  EXPECT_FALSE(std::filesystem::exists("ZWPUZZLE.BBB"));
  EXPECT_TRUE(std::filesystem::exists("ZWPUZZLE.AAA"));
  EXPECT_EQ(f.Row(6).substr(0, 29), "  1) First (A) - ZWPUZZLE.AAA");
  // The page is drawn again after the deletion, so the line of Second is gone.
  EXPECT_EQ(f.Row(7).substr(0, 5), "     ");
  EXPECT_NE(f.Row(18).find("(D)elete, or (Q)uit:"), std::string::npos);
  std::string sent = f.Sent();
  EXPECT_NE(sent.find("Are you sure you want to delete: "), std::string::npos);
  EXPECT_NE(sent.find("\"Second\" "), std::string::npos);
  EXPECT_NE(sent.find(" (ZWPUZZLE.BBB)"), std::string::npos);

  GameFixture g;
  // One level below 255 the file names are hidden and D is passed over without a question.
  g.Door.Session.SecurityLevel = 254;
  WriteFile("ZWPUZZLE.AAA", Puzzle("First", "A"));
  ChooseAndStop(g, "D");
  EXPECT_EQ(g.Row(6).substr(0, 20), "  1) First (A)      ");
  EXPECT_EQ(g.Sent().find("Which puzzle"), std::string::npos);
}

TEST(Chooser, DeletionNeedsAYesAndAnEntryOnThePage) {
  GameFixture f;
  f.Door.Session.SecurityLevel = 300;
  WriteFile("ZWPUZZLE.AAA", Puzzle("First", "A"));
  // The script splits into D1n, a plain no; D5, a number without an entry on the page; D1 with
  // Enter, which does not count as a yes; and the final Q.
  Choose(f, "D1nD5D1\rQ");
  EXPECT_TRUE(std::filesystem::exists("ZWPUZZLE.AAA"));
}

// The expected page counts fit files / 9 + 1 in whole numbers: 0 files give 1, while 9 and 10 give
// 2. N with nine files and P on page 1 both leave the page as it is.
TEST(Chooser, PagesOfNine) {
  struct Case {
    int Files;
    const char* Keys;
    const char* Header;
    int FirstNumberRow6;  // 0: no line
  };
  const Case cases[] = {
      {0, "", "Page 1 of 1", 0},   {9, "", "Page 1 of 2", 1},    {9, "N", "Page 1 of 2", 1},
      {10, "N", "Page 2 of 2", 1}, {10, "NP", "Page 1 of 2", 1}, {10, "NPP", "Page 1 of 2", 1},
  };
  for (const Case& c : cases) {
    GameFixture f;
    for (int i = 0; i < c.Files; ++i) WriteFile("ZWPUZZLE.A" + std::to_string(i), Puzzle("T" + std::to_string(i), "A"));
    ChooseAndStop(f, c.Keys);
    EXPECT_NE(f.Row(1).find(c.Header), std::string::npos) << c.Files << c.Keys;
    // FirstNumberRow6 serves only as a yes or no here: a line, when there is one, must be numbered
    // 1.
    EXPECT_EQ(f.Row(6).substr(0, 4), c.FirstNumberRow6 ? "  1)" : "    ") << c.Files << c.Keys;
  }
  GameFixture f;
  for (int i = 0; i < 10; ++i) WriteFile("ZWPUZZLE.A" + std::to_string(i), Puzzle("T" + std::to_string(i), "A"));
  ChooseAndStop(f, "N2");  // only one entry on page 2: the digit 2 does nothing
  // T9 is the tenth title in order, and the numbering starts again at 1 on page 2.
  EXPECT_EQ(f.Row(6).substr(0, 10), "  1) T9 (A");
  EXPECT_EQ(f.Row(7).substr(0, 4), "    ");
}

TEST(Chooser, RefusesTheCallersOwnUpload) {
  GameFixture f;
  WriteFile("ZWPUZZLE.AAA", Puzzle("Mine", "john doe"));
  // The blank answers the key prompt that follows the refusal; without it the Q would be used up
  // there.
  Choose(f, "1 Q");
  EXPECT_NE(f.Sent().find("You uploaded that puzzle! You can't play that one!"), std::string::npos);
}

TEST(Chooser, PlayingSavesTheRecordAndTheProgress) {
  GameFixture f;
  f.Game.Settings.GuessLimit = 5;
  OpenPlayerRecord(f.Game);
  WriteFile("ZWPUZZLE.AAA", Puzzle("Go", "Sysop"));
  // Answer GO: the one-letter down word G is completed with it; then Q twice.
  Choose(f, "1EGO\rQQ");
  EXPECT_EQ(f.Game.CurrentPlayer.Points, 2);
  EXPECT_FALSE(std::filesystem::exists("ZWPUZZLE.AAA"));
  // The progress is saved under the SVPuzzle prefix with the extension kept, and only the two
  // status lines differ from the file played.
  EXPECT_EQ(ReadFile("SVPuzzle.AAA"), Puzzle("Go", "Sysop", "*"));
  std::string record = ReadFile("Zarnword.Usr");
  ASSERT_EQ(record.size(), 555u);
  // From byte 45, low bytes first: 4, one less than the GuessLimit of 5; 1 right answer; 0 wrong
  // ones; 2 points in four bytes. The length 10 is passed because the zero bytes would otherwise
  // end the string early.
  EXPECT_EQ(record.substr(45, 10), std::string("\x04\x00\x01\x00\x00\x00\x02\x00\x00\x00", 10));
}

TEST(Chooser, ANodeKeptWaitingAfterPlaySavesNeitherRecordNorPuzzleAndSaysSoOnce) {
  GameFixture f;
  OpenPlayerRecord(f.Game);
  const std::string record = ReadFile("Zarnword.Usr");
  WriteFile("ZWPUZZLE.AAA", Puzzle("Go", "Sysop"));
  // Taken only after the record has been opened and copied, and held to the end of the test, so
  // that the save after play is what meets the lock.
  testing::OtherNodeHoldsLock other;
  Choose(f, "1EGO\rQ Q");
  const std::string sent = f.Sent();
  const std::string busy = "The files are busy on another node: nothing could be saved this time.";
  ASSERT_NE(sent.find(busy), std::string::npos);
  EXPECT_EQ(sent.find(busy, sent.find(busy) + 1), std::string::npos);
  // Whole-number division: the node slept at least one full lock wait but less than two, so the
  // record and the puzzle did not each wait in turn.
  EXPECT_EQ(f.Clock.slept() / kLockWaitMs, 1);  // one wait for both
  EXPECT_EQ(ReadFile("ZWPUZZLE.AAA"), Puzzle("Go", "Sysop"));
  EXPECT_FALSE(std::filesystem::exists("SVPuzzle.AAA"));
  EXPECT_EQ(ReadFile("Zarnword.Usr"), record);
}

TEST(Chooser, ADeleteWaitsForAnotherNodesSave) {
  GameFixture f;
  f.Door.Session.SecurityLevel = 255;
  WriteFile("ZWPUZZLE.AAA", Puzzle("First", "A"));
  {
    testing::OtherNodeHoldsLock other;
    // The blank after y answers the key prompt of the failure message.
    ChooseAndStop(f, "D1y ");
    EXPECT_NE(f.Sent().find("Unable to delete!!  Hit a key to continue."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("ZWPUZZLE.AAA"));
  }
  // The other node's lock ended with the block above, so the same keys now delete the file.
  ChooseAndStop(f, "D1y");
  EXPECT_FALSE(std::filesystem::exists("ZWPUZZLE.AAA"));
}

TEST(Chooser, SolvedFilesAndBrokenFilesAreNotWrittenBack) {
  GameFixture f;
  std::string lfOnly = Puzzle("Done", "X", "*");
  // Erasing the CR leaves the position on its LF, and the search goes on from there. A file
  // written back would have CRLF ends again, so the bare LFs reveal any rewrite.
  for (size_t at = 0; (at = lfOnly.find("\r\n", at)) != std::string::npos;) lfOnly.erase(at, 1);
  WriteFile("SVPUZZLE.AAA", lfOnly);
  std::string broken = Puzzle("Broken", "X");
  // An emptied line in place of the clue of GO makes the puzzle fail to load.
  broken.replace(broken.find("Move"), 4, "");
  WriteFile("ZWPUZZLE.BBB", broken);
  // Broken sorts first, so 2 opens Done. There E does nothing and Q leaves; had E opened an answer
  // prompt, Q would have been typed into it. Then 1 tries Broken, the blank answers the error
  // message and Q ends the chooser.
  Choose(f, "2EQ1 Q");
  EXPECT_EQ(ReadFile("SVPUZZLE.AAA"), lfOnly);
  EXPECT_EQ(ReadFile("ZWPUZZLE.BBB"), broken);
  std::string sent = f.Sent();
  EXPECT_NE(sent.find("Error loading Puzzle. Clue missing. Please inform sysop"), std::string::npos);
  EXPECT_EQ(sent.find("(E) Enter answer"), std::string::npos);  // the solved puzzle takes no answers
}

TEST(Chooser, AFileGoneMeanwhileIsSkippedQuietly) {
  GameFixture f;
  WriteFile("ZWPUZZLE.AAA", Puzzle("Gone", "X"));
  f.Type("1");
  f.Keys->Type("Q");
  // The file goes once the list is built: remove it before the first key is read.
  std::filesystem::remove("ZWPUZZLE.AAA");
  ChoosePuzzle(f.Game);
  EXPECT_EQ(f.Sent().find("Error loading"), std::string::npos);
}

}  // namespace
}  // namespace zw::game
