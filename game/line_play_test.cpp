/*
 * Plays whole line-mode visits from typed keys, then checks the text sent, the caller's record and
 * the puzzle left behind. Each visit reads its puzzle through ReadPuzzleFile and hands it to
 * PlayInLines, or to PlayPuzzle where the two modes are compared. ClueLine and GridRow are also
 * called directly on squares set by hand. A typed script has to end with Q, since both play
 * functions return only then, and it has to be used up exactly.
 */
#include "game/line_play.h"

#include <gtest/gtest.h>

#include "door/console.h"
#include "game/game.h"
#include "game/play.h"
#include "game/puzzle_file.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::WriteFile;

// The words form a ring: CAT on row 1, EYE on row 3, CUE down column 1 and TEE down column 3. No
// across word covers the middle square of either down word, so each shares just its first and last
// letters.
const std::string& kSmall = testing::kSmallPuzzle;  // 1 Across CAT, 3 Across EYE, 1 Down CUE, 2 Down TEE

struct Visit : GameFixture {
  explicit Visit(bool lines, const std::string& puzzle = kSmall) {
    WriteFile("ZWPUZZLE.TST", puzzle);
    std::optional<LoadedPuzzle> read = ReadPuzzleFile(Game, "ZWPUZZLE.TST");
    // Throwing stops the test here; otherwise it would go on with an empty Current and fail later
    // for a reason that says nothing about the file.
    if (!read) throw std::runtime_error("fixture puzzle refused");
    Current = std::move(*read);
    Game.CurrentPlayer.GuessesLeft = 5;
    Door.Session.LineMode = lines;
  }
  // The keys of a whole visit; what the caller got.
  std::string Play(const std::string& typed) {
    Type(typed);
    Door.Session.LineMode ? PlayInLines(Game, Current) : PlayPuzzle(Game, Current);
    // Keys left over mean the visit ran differently from its script, for example because an
    // expected prompt never came.
    EXPECT_TRUE(AllKeysTaken());
    return Sent();
  }
  LoadedPuzzle Current;
};

TEST(LinePlay, ClueLines) {
  puzzle::Puzzle p;
  p.Columns = p.Rows = 6;
  for (int x = 1; x <= 6; ++x) p.Grid.at(x, 1) = puzzle::kOpen;
  p.Grid.at(1, 1) = 'C';
  p.Grid.at(3, 1) = 'S';
  p.Grid.at(5, 1) = 'L';
  puzzle::PuzzleWord castle{1, 1, "CASTLE", "Sand building with a moat", false};
  EXPECT_EQ(ClueLine(6, Direction::Across, castle, p.Grid), "6 Across, 6 letters, C-S-L-: Sand building with a moat");
  puzzle::PuzzleWord down{2, 1, "AX", "Chopper", false};  // its second cell only it covers
  // The first square is open and the second hidden, so no letter is known and the pattern is left
  // out instead of being sent as two dashes.
  p.Grid.at(2, 2) = puzzle::kDownOnly;
  EXPECT_EQ(ClueLine(2, Direction::Down, down, p.Grid), "2 Down, 2 letters: Chopper");
  puzzle::PuzzleWord one{4, 1, "T", "Tea's letter", false};
  p.Grid.at(4, 1) = 'T';
  EXPECT_EQ(ClueLine(4, Direction::Down, one, p.Grid), "4 Down, 1 letter, T: Tea's letter");
  castle.Solved = true;
  EXPECT_EQ(ClueLine(6, Direction::Across, castle, p.Grid), "6 Across, solved, CASTLE: Sand building with a moat");
}

TEST(LinePlay, GridRowsShowWhatTheFullScreenShows) {
  Visit v(true);
  v.Current.Puzzle.Grid.at(1, 1) = 'C';
  EXPECT_EQ(GridRow(v.Current.Puzzle, 1, false), "C - -");
  EXPECT_EQ(GridRow(v.Current.Puzzle, 2, false), "# # #") << "a square only a down word covers stays dark";
  EXPECT_EQ(GridRow(v.Current.Puzzle, 3, true), "---");
}

// The same answers in lines and on the full screen leave the same record
// and the same puzzle: one set of rules.
TEST(LinePlay, AnswersCountAsOnTheFullScreen) {
  Visit screen(false);
  // The 6 moves to index 1, and D keeps that index in the down list, so the last E falls on 2
  // Down, which EYE has already completed.
  screen.Play("Edog\rEcat\r6EEYE\rDEQ");
  Visit lines(true);
  const std::string sent = lines.Play("\rdog\r1a\rcat\r\reye\r1d\rq\r");
  for (Visit* v : {&screen, &lines}) {
    const PlayerRecord& p = v->Game.CurrentPlayer;
    EXPECT_EQ(p.WrongAnswers, 1);
    EXPECT_EQ(p.CorrectAnswers, 2);
    // Three points each for CAT and EYE, and one for each down word they complete. Those two words
    // do not count in CorrectAnswers, and the three answers typed take the guesses from 5 to 2.
    EXPECT_EQ(p.Points, 3 + 3 + 1 + 1);
    EXPECT_EQ(p.GuessesLeft, 2);
  }
  for (Direction direction : {Direction::Across, Direction::Down}) {
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(lines.Current.Puzzle.words(direction).at(i).Solved,
                screen.Current.Puzzle.words(direction).at(i).Solved);
    }
  }
  for (int r = 1; r <= 3; ++r) {
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(lines.Current.Puzzle.Grid.at(x, r), screen.Current.Puzzle.Grid.at(x, r));
  }
  // Line mode sends no escape character at all, so no colour or cursor sequence can reach a screen
  // reader.
  EXPECT_EQ(sent.find('\x1b'), std::string::npos);
  for (const char* text :
       {"1 Across, 3 letters: Feline\r\nYour answer: dog\r\nThat is incorrect.\r\n"
        "4 words left: 2 across and 2 down.\r\nGuesses left: 4.\r\n",
        "Correct!\r\n3 words left: 1 across and 2 down.\r\nGuesses left: 3.\r\n",
        "3 Across, 3 letters: You see with it\r\n",
        "Correct!\r\nThat also solves 1 Down (CUE) and 2 Down (TEE).\r\nEvery word is solved.\r\n",
        "1 Down, solved, CUE: Hint for an actor\r\nAlready answered!\r\n", "Returning to Zarnword Main menu...\r\n"}) {
    EXPECT_NE(sent.find(text), std::string::npos) << text << "\nin:\n" << sent;
  }
}

TEST(LinePlay, AClueIsChosenByItsNumberAndDirection) {
  struct Case {
    const char* Typed;
    const char* Heard;
  } cases[] = {
      {"1 down\r\r", "1 Down, 3 letters: Hint for an actor"},
      {"2D\r\r", "2 Down, 3 letters: Golf peg"},
      {"1\r\r", "1 Across, 3 letters: Feline"},  // across, the direction at the start
      {"2\r\r", "2 Down, 3 letters: Golf peg"},  // none across: then down
      {"3 across\r\r", "3 Across, 3 letters: You see with it"},
      {"4a\r", "No such word."},
      {"2 sideways\r", "No such word."},
      {"hello\r", "Type ? and Enter for what you can do."},
  };
  // A name that finds a word is followed by the answer prompt, so those cases carry a second Enter
  // as the empty answer. The refused ones have a single Enter, because the next line read is
  // already a command.
  for (const Case& c : cases) {
    Visit v(true);
    const std::string sent = v.Play(std::string(c.Typed) + "q\r");
    EXPECT_NE(sent.find(std::string(c.Heard) + "\r\n"), std::string::npos) << c.Typed << "\n" << sent;
    EXPECT_EQ(v.Game.CurrentPlayer.GuessesLeft, 5) << "an empty answer costs nothing";
  }
}

TEST(LinePlay, EnterTakesTheNextWordNotSolvedAfterTheLastOne) {
  // The three Enters after 2d's own are an empty answer to 2 Down, the request for the next word,
  // and an empty answer to 3 Across.
  Visit v(true);
  // 1 Across solved; Enter after 2 Down goes round to 3 Across, skipping 1 Across.
  const std::string sent = v.Play("1a\rcat\r2d\r\r\r\rq\r");
  const size_t tee = sent.find("2 Down, 3 letters, T--: Golf peg");
  ASSERT_NE(tee, std::string::npos) << sent;
  EXPECT_NE(sent.find("3 Across, 3 letters: You see with it", tee), std::string::npos) << sent;
  // The search starts at 2 Down because the visit has already named 1 Across once, when it was
  // answered.
  EXPECT_EQ(sent.find("1 Across", tee), std::string::npos) << sent;
}

TEST(LinePlay, RefusalsAreThePlayScreens) {
  struct Case {
    const char* What;
    const char* Author;
    int Guesses;
    const char* Heard;
  } cases[] = {
      {"the caller's own puzzle", "john doe", 5, "Your puzzle!"},
      {"no guesses left", "The Sysop", 0, "No guesses left"},
  };
  for (const Case& c : cases) {
    Visit v(true);
    v.Current.Puzzle.Author = c.Author;
    v.Game.CurrentPlayer.GuessesLeft = static_cast<int16_t>(c.Guesses);
    // The refusal comes before the answer prompt, so the line after 1a is read as a command and q
    // ends the visit.
    const std::string sent = v.Play("1a\rq\r");
    EXPECT_NE(sent.find(std::string("1 Across, 3 letters: Feline\r\n") + c.Heard + "\r\n"), std::string::npos)
        << c.What << "\n"
        << sent;
    EXPECT_EQ(sent.find("Your answer"), std::string::npos) << c.What;
  }
}

// As the full screen offers no E then, nothing is asked for.
TEST(LinePlay, APuzzleSolvedInItsFileTakesNoAnswer) {
  Visit v(true, testing::EveryWordSolved(kSmall));
  ASSERT_TRUE(v.Current.AllSolved);
  const std::string sent = v.Play("1a\r\rg\rq\r");
  EXPECT_NE(sent.find("Every word is solved."), std::string::npos) << sent;
  EXPECT_NE(sent.find("1 Across, solved, CAT: Feline\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Row 3: E Y E\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("Your answer"), std::string::npos) << sent;
}

TEST(LinePlay, NarrowLinesKeepWithinTheirWidth) {
  Visit v(true);
  v.Game.Lines.Narrow = true;
  const std::string sent = v.Play("?\rc\rg\rs\r1a\rcat\rq\r");
  EXPECT_NE(sent.find("Row 1: ---\r\n"), std::string::npos) << "narrow rows packed";
  size_t start = 0;
  // Each line is measured without its CR LF, and start then steps over those two characters.
  for (size_t end; (end = sent.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, 39u) << sent.substr(start, end - start);
  }
}

}  // namespace
}  // namespace zw::game
