/*
 * Drives the main menu, the help file and the high scores in line mode and compares the text sent,
 * line ends included. Keys are queued with Type before the screen under test runs, and
 * AllKeysTaken then shows that it asked for just as many as expected. Sent is read after each
 * step, and the mode kept for the caller is read back from the player file itself.
 */
#include "game/line_mode.h"

#include <gtest/gtest.h>

#include "door/console.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/menu.h"
#include "game/players.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

// Reads the mode from the first record on disk, not from memory, so it shows that the choice was
// stored; at() throws if the file is too short.
uint8_t RecordedMode() { return static_cast<uint8_t>(ReadFile("Zarnword.Usr").at(63)); }

// Each choice is on the line at once and in the record.
TEST(LineMenu, TheChoiceOfScreenGoesToTheRecord) {
  GameFixture f;
  f.Door.Session.LineModeOffered = true;
  OpenPlayerRecord(f.Game);
  struct Step {
    char Key;
    uint8_t Mode;
    bool Lines, Narrow;
  } steps[] = {
      {'t', kLineMode, true, false},
      {'n', kNarrowLineMode, true, true},
      {'w', kLineMode, true, false},
      {'f', kFullScreen, false, false},
  };
  // The steps share one fixture and depend on their order: each starts in the mode the one before
  // left, so t is pressed on the full screen and f in wide lines.
  for (const Step& s : steps) {
    f.Type(std::string(1, s.Key));
    f.Type("q");
    MainMenu(f.Game);
    EXPECT_TRUE(f.AllKeysTaken()) << s.Key;
    EXPECT_EQ(RecordedMode(), s.Mode) << s.Key;
    EXPECT_EQ(f.Door.Session.LineMode, s.Lines) << s.Key;
    EXPECT_EQ(f.Game.Lines.Narrow, s.Narrow) << s.Key;
    const std::string sent = f.Sent();
    // The search for escapes starts at the line menu, because t is pressed on a full screen that
    // was drawn with them. For f the full-screen menu has to come after the line menu.
    const size_t lineMenu = sent.find("P: Pick a puzzle to work on\r\n");
    if (s.Lines) {
      ASSERT_NE(lineMenu, std::string::npos) << s.Key;
      EXPECT_EQ(sent.find('\x1b', lineMenu), std::string::npos) << s.Key;
    } else {
      EXPECT_NE(sent.find(")uit", lineMenu), std::string::npos) << "the full-screen menu after F";
    }
  }
}

TEST(LineMenu, WithoutLineModeTheMenuIsAsEver) {
  GameFixture f;
  OpenPlayerRecord(f.Game);
  f.Type("lfnwq");  // none of them a key of this menu
  MainMenu(f.Game);
  EXPECT_TRUE(f.AllKeysTaken());
  const std::string sent = f.Sent();
  EXPECT_EQ(sent.find("ine by line"), std::string::npos);
  // The first and the last place found are the same when the menu is drawn once, so the keys it
  // does not know must not draw it again.
  EXPECT_EQ(sent.find("(\x1b[37mQ\x1b[34m)uit"), sent.rfind("(\x1b[37mQ\x1b[34m)uit")) << "drawn once";
  EXPECT_FALSE(f.Door.Session.LineMode);
  EXPECT_EQ(RecordedMode(), kFullScreen);
}

TEST(LineMenu, NarrowLinesKeepWithinTheirWidth) {
  GameFixture f;
  f.Door.Session.LineMode = true;
  f.Game.Lines.Narrow = true;
  f.Door.Session.ProgramName = "Orvo's ZarnWord";
  f.Type("q");
  MainMenu(f.Game);
  const std::string sent = f.Sent();
  // The first line has 37 characters; with the next word it would have 43, more than the 39 of a
  // narrow line.
  EXPECT_NE(sent.find("Orvo's ZarnWord: crosswords shared by\r\nevery caller\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("W: Wide lines, up to 80 columns\r\n"), std::string::npos) << sent;
}

// The help of line mode: a paragraph a line, wrapped, paged; Q stops it.
TEST(LineMenu, TheHelpFileIsWrappedAndPaged) {
  GameFixture f;
  f.Door.Session.LineMode = true;
  std::string help;
  // Paragraph 3 takes three lines of the 79 allowed: the word alone, then 3 with 78 x, then the
  // last two x. Paragraphs 1 to 18 thus fill 2 + 3 + 15 = 20 lines, which puts the only pause
  // before paragraph 19.
  for (int i = 1; i <= 30; ++i)
    help += "Paragraph " + std::to_string(i) + (i == 3 ? std::string(80, 'x') : "") + "\r\n";
  WriteFile(kLineHelpFile, help + "\x1a" + "after the end");
  // Enter answers that one pause; the 12 lines after it do not fill another page.
  f.Type("\r");
  SayTextFile(f.Game, kLineHelpFile);
  EXPECT_TRUE(f.AllKeysTaken());
  const std::string sent = f.Sent();
  EXPECT_NE(sent.find("Paragraph\r\n3" + std::string(78, 'x') + "\r\nxx\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Paragraph 18\r\nMore: Enter, or Q to stop: \r\nParagraph 19\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Paragraph 30\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("after the end"), std::string::npos);

  // A small q must do, as AskKey upper-cases what is typed.
  f.Type("q");
  SayTextFile(f.Game, kLineHelpFile);
  EXPECT_EQ(f.Sent().find("Paragraph 19"), std::string::npos) << "Q at the pause stops";
  SayTextFile(f.Game, "NOTHERE.HLP");
  // The exact match needs Sent to give only what came since it was last asked.
  EXPECT_EQ(f.Sent(), "File NOTHERE.HLP missing - please inform sysop\r\n");
}

TEST(LineMenu, HighScoresComeAsTwoLists) {
  GameFixture f;
  // Builds one player's bytes as they stand in the player file, so several can be joined into a
  // whole file.
  auto record = [](const std::string& name, int correct, int wrong, int points) {
    PlayerRecord r;
    r.Name = name;
    r.Year = 2026;
    r.Month = r.Day = 1;
    r.CorrectAnswers = static_cast<uint16_t>(correct);
    r.WrongAnswers = static_cast<uint16_t>(wrong);
    r.Points = points;
    PlayerBytes b = EncodePlayerRecord(r);
    return std::string(b.begin(), b.end());
  };
  // The two lists must come out in opposite orders: 5 right of 5 is 100.00% against 2 of 3,
  // 66.67%, while 40 points beat 1. The player without answers or points must be in neither.
  WriteFile("Zarnword.Usr", record("ANN ABLE", 2, 1, 40) + record("A CALLER WITH A VERY LONG NAME", 5, 0, 1) +
                                record("NEVER ANSWERED", 0, 0, 0));
  f.Door.Session.LineMode = true;
  f.Type(" ");
  ShowHighScores(f.Game);
  EXPECT_TRUE(f.AllKeysTaken());
  EXPECT_EQ(f.Sent(),
            "High scores\r\nBest share of correct answers:\r\n1: A CALLER WITH A VERY LONG NAME, 100.00%\r\n"
            "2: ANN ABLE, 66.67%\r\nMost points:\r\n1: ANN ABLE, 40 points\r\n"
            "2: A CALLER WITH A VERY LONG NAME, 1 point\r\nHit a key to continue");
  // Showing the lists in line mode still writes the display file.
  EXPECT_NE(ReadFile("ZarnHigh.asc").find("ANN ABLE"), std::string::npos) << "the display files as ever";
}

}  // namespace
}  // namespace zw::game
