/*
 * Feeds scripted keystrokes to PlayPuzzle and checks what comes back: the player's counters, the
 * text sent, and the characters and colours left on the screen. A fixture writes a puzzle to disk
 * and loads it through ReadPuzzleFile, so the puzzles here also pass through the reader. Tests of
 * counters end their script with Q and let PlayPuzzle return; tests of the screen let the keys run
 * out, because leaving would replace the grid. The last two tests call the clue line and word name
 * functions directly, with no game.
 */
#include "game/play.h"

#include <gtest/gtest.h>

#include "game/game.h"
#include "game/puzzle_file.h"
#include "tests/support/game_fixture.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::WriteFile;

// Three by three: CAT and EYE across in rows 1 and 3, CUE and TEE down in columns 1 and 3. The
// words cross at the four corners, and no word holds the centre square.
const std::string& kSmall = testing::kSmallPuzzle;

struct PlayFixture : GameFixture {
  explicit PlayFixture(const std::string& puzzle = kSmall) {
    WriteFile("ZWPUZZLE.TST", puzzle);
    std::optional<LoadedPuzzle> read = ReadPuzzleFile(Game, "ZWPUZZLE.TST");
    // A constructor cannot use the ASSERT macros, which return from the function, so a refused
    // puzzle ends the test by exception.
    if (!read) throw std::runtime_error("fixture puzzle refused");
    Current = std::move(*read);
    // The counts expected below start from these five guesses unless a test sets its own.
    Game.CurrentPlayer.GuessesLeft = 5;
  }
  // The script must end play itself, normally with Q. A key left over means PlayPuzzle returned
  // early or skipped input, which the counters alone might not show.
  void Play(const std::string& typed) {
    Type(typed);
    PlayPuzzle(Game, Current);
    EXPECT_TRUE(AllKeysTaken());
  }
  // No Q: the screen is looked at as the keys leave it.
  void PlayUntilTheKeysRunOut(const std::string& typed) {
    Type(typed);
    // The exception is the expected way out here: it unwinds PlayPuzzle at its next key read, so
    // Row and Video still hold the play screen.
    EXPECT_THROW(PlayPuzzle(Game, Current), testing::ScriptLine::OutOfKeys);
  }
  LoadedPuzzle Current;
  const puzzle::PuzzleWord& Across(size_t i) { return Current.Puzzle.Across.at(i); }
  const puzzle::PuzzleWord& Down(size_t i) { return Current.Puzzle.Down.at(i); }
};

TEST(PlayScreen, AnswersScoreAndCompleteCrossingWords) {
  PlayFixture f;
  // wrong, right (cat in small letters), next word, right, down list, already answered, quit
  f.Play("Edog\rEcat\r6EEYE\rDEQ");
  const PlayerRecord& p = f.Game.CurrentPlayer;
  EXPECT_EQ(p.WrongAnswers, 1);
  // Words completed by their crossings earn points but are not answers: CAT and EYE count, CUE and
  // TEE do not.
  EXPECT_EQ(p.CorrectAnswers, 2);
  EXPECT_EQ(p.Points, 3 + 3 + 1 + 1);  // EYE completes CUE and TEE, each 3 div 3
  // dog, cat and EYE cost one guess each, 5 - 3 = 2. The E on the already completed down word
  // costs nothing.
  EXPECT_EQ(p.GuessesLeft, 2);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(f.Across(i).Solved);
    EXPECT_TRUE(f.Down(i).Solved);
  }
  EXPECT_EQ(f.Current.Puzzle.Grid.at(1, 2), '*');  // a completed word's own cell stays hidden
  std::string sent = f.Sent();
  for (const char* text :
       {"That is incorrect.", "Correct!", "Already answered!", "Returning to Zarnword Main menu..."}) {
    EXPECT_NE(sent.find(text), std::string::npos) << text;
  }
  // The message is 34 characters and the row 80, so 46 blanks must follow; this also proves that
  // the grid's top border is gone from row 1.
  EXPECT_EQ(f.Row(1), "Returning to Zarnword Main menu..." + std::string(46, ' '));
}

TEST(PlayScreen, GuessRules) {
  struct Case {
    const char* What;
    bool CountAll;
    int Guesses;
    const char* Keys;
    int GuessesAfter, Correct, Wrong, Points;
  };
  // In the second case CAT is free and EYF costs one, so 5 becomes 4. In the last, E must not open
  // a prompt: it would swallow "6EQ" as an answer and the script would run out before Q.
  const Case cases[] = {
      {"every answer counts", true, 5, "ECAT\rQ", 4, 1, 0, 3},
      {"only wrong answers count", false, 5, "ECAT\r6EEYF\rQ", 4, 1, 1, 3},
      {"a trailing blank is wrong", true, 5, "ECAT \rQ", 4, 0, 1, 0},
      {"an empty answer is nothing", true, 5, "E\rQ", 5, 0, 0, 0},
      {"no guesses left", true, 0, "E6EQ", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, since solved words and counters would otherwise carry over.
    PlayFixture f;
    f.Game.Settings.CountAllGuesses = c.CountAll;
    f.Game.CurrentPlayer.GuessesLeft = static_cast<int16_t>(c.Guesses);
    f.Play(c.Keys);
    const PlayerRecord& p = f.Game.CurrentPlayer;
    EXPECT_EQ(p.GuessesLeft, c.GuessesAfter) << c.What;
    EXPECT_EQ(p.CorrectAnswers, c.Correct) << c.What;
    EXPECT_EQ(p.WrongAnswers, c.Wrong) << c.What;
    EXPECT_EQ(p.Points, c.Points) << c.What;
  }
}

TEST(PlayScreen, RefusesTheAuthorAndASolvedPuzzle) {
  {
    PlayFixture f;
    f.Game.CallerName = "the SYSOP";
    f.Play("EQ");
    EXPECT_NE(f.Sent().find("Your puzzle!"), std::string::npos);
    // The refusal comes before any answer is asked for, so the Q that follows E is read as a
    // command and no guess is spent.
    EXPECT_EQ(f.Game.CurrentPlayer.GuessesLeft, 5);
  }
  {
    PlayFixture f(testing::EveryWordSolved(kSmall));
    ASSERT_TRUE(f.Current.AllSolved);
    f.Type("E");
    f.Keys->Type("Q");
    PlayPuzzle(f.Game, f.Current);
    std::string sent = f.Sent();
    // Guesses remain here, so it is the solved puzzle that takes the entry off the menu.
    EXPECT_EQ(sent.find("(E) Enter answer"), std::string::npos);
    EXPECT_EQ(sent.find("Already answered!"), std::string::npos);  // E is ignored
  }
}

TEST(PlayScreen, MovesBetweenWords) {
  // Four across words and two down words.
  const std::string puzzle =
      "Moves\r\n5\r\n4\r\nX\r\n---------------------------------------------------- ACROSS\r\n"
      "1,1 AB\r\nA1\r\n\r\n1,2 CD\r\nA2\r\n\r\n1,3 EF\r\nA3\r\n\r\n1,4 GH\r\nA4\r\n\r\n"
      "---------------------------------------------------- DOWN\r\n"
      "1,1 ACEG\r\nD1\r\n\r\n2,1 BDFH\r\nD2\r\n\r\n---------------------------------------------------- END\r\n";
  struct Case {
    const char* Keys;
    const char* Clue;
  };
  // Moves wrap at both ends of a list. Changing direction keeps the place in the list where the
  // other list has one, else goes to its first word: "6 " goes from A2 to D2, but "66 " leaves A3,
  // and with two down words there is no third, so D1 is shown.
  const Case cases[] = {
      {"", "A1"},
      {"6", "A2"},
      {"4", "A4"},
      {"6666", "A1"},
      {"A", "A1"},
      {"66 ", "D1"},
      {"6 ", "D2"},
      {"6  ", "A2"},
      {"D4", "D2"},
      {"666D", "D1"},
      {"d6a", "A2"},
      // The caller's cursor keys: Right and Down go on as 6 does, Left and Up back as 4.
      {"\x1b[C", "A2"},
      {"\x1b[B\x1b[B", "A3"},
      {"\x1b[D", "A4"},
      {"\x1b[A", "A4"},
      {"D\x1b[C", "D2"},
      {"\x1b[1;5C", "A2"},
  };
  for (const Case& c : cases) {
    PlayFixture f(puzzle);
    f.PlayUntilTheKeysRunOut(c.Keys);
    EXPECT_EQ(f.Row(23).substr(0, 9), std::string("Clue = ") + c.Clue) << c.Keys;
  }
}

TEST(PlayScreen, DrawsTheGridAndHighlightsTheWord) {
  PlayFixture f;
  f.PlayUntilTheKeysRunOut("ECAT\r");
  EXPECT_EQ(f.Row(1).substr(0, 10), "\xDA\xC4\xC4\xC2\xC4\xC4\xC2\xC4\xC4\xBF");
  EXPECT_EQ(f.Row(2).substr(0, 10),
            "\xB3"
            "C \xB3"
            "A \xB3"
            "T \xB3");
  // CUE and TEE are unsolved, so their middle squares are blank, just like the centre square that
  // no word holds. The underscores in the next row belong to an across word.
  EXPECT_EQ(f.Row(3).substr(0, 10), "\xB3  \xB3  \xB3  \xB3");
  EXPECT_EQ(f.Row(4).substr(0, 10), "\xB3__\xB3__\xB3__\xB3");
  EXPECT_EQ(f.Row(5).substr(0, 10), "\xC0\xC4\xC4\xC1\xC4\xC4\xC1\xC4\xC4\xD9");
  EXPECT_EQ(f.Row(1).substr(62, 7), "Options");
  EXPECT_EQ(f.Row(8).substr(62, 16), "(E) Enter answer");
  EXPECT_EQ(f.Row(15).substr(62, 17), "Guesses left:   4");
  EXPECT_EQ(f.Row(24).substr(35, 9), "Small one");
  // The answered word stays highlighted (black on cyan); the open one is yellow on blue.
  EXPECT_EQ(f.Video.at(1, 1).Attr, 0x30);
  // Video.at takes column then row, both from 0, while Row counts from 1: this is the first square
  // of EYE, on screen row 4.
  EXPECT_EQ(f.Video.at(1, 3).Attr, 0x1E);
  // The border between C and A, which keeps its own colour inside the highlighted word.
  EXPECT_EQ(f.Video.at(3, 1).Attr, 0x0F);
}

TEST(PlayScreen, NumbersOnTheGridAndWithTheClue) {
  PlayFixture f;
  f.Door.Session.ClueNumbers = true;
  f.PlayUntilTheKeysRunOut("6");
  // 1 starts CAT and CUE, 2 TEE, 3 EYE: the open squares that start them show the number.
  EXPECT_EQ(f.Row(2).substr(0, 10),
            "\xB3"
            "1_\xB3__\xB3"
            "2_\xB3");
  EXPECT_EQ(f.Row(4).substr(0, 10),
            "\xB3"
            "3_\xB3__\xB3__\xB3");
  EXPECT_EQ(f.Row(23).substr(0, 24), "3A Clue = You see with i");
  EXPECT_EQ(f.Row(9).substr(62, 16), "(G) Go to number");
  EXPECT_EQ(f.Video.at(1, 3).Attr, 0x30);  // the number in the highlighted word's colours
}

TEST(PlayScreen, GoesToAWordByItsNumber) {
  struct Case {
    const char* Keys;
    const char* Clue;  // row 23 afterwards
    bool Refused;
  };
  const Case cases[] = {
      {"G3\r", "3A Clue = You see with it", false},
      {"G3a\r", "3A Clue = You see with it", false},
      {"g 2 DOWN\r", "2D Clue = Golf peg", false},
      {"G2\r", "2D Clue = Golf peg", false},            // no 2 Across: the down word
      {"DG1\r", "1D Clue = Hint for an actor", false},  // down first, in down mode
      {"G1across\r", "1A Clue = Feline", false},
      {"6G2a\r", "3A Clue = You see with it", true},  // no 2 Across: the word stays
      {"G9\r", "1A Clue = Feline", true},
      {"Gcat\r", "1A Clue = Feline", true},
      {"G\r", "1A Clue = Feline", false},
  };
  // The first word is 1A, so a refused or empty entry typed at the start must leave "Feline"
  // showing. An empty entry is not reported as a refusal.
  for (const Case& c : cases) {
    PlayFixture f;
    f.Door.Session.ClueNumbers = true;
    f.PlayUntilTheKeysRunOut(c.Keys);
    EXPECT_EQ(f.Row(23).substr(0, std::string(c.Clue).size()), c.Clue) << c.Keys;
    const std::string sent = f.Sent();
    EXPECT_EQ(sent.find("No such word") != std::string::npos, c.Refused) << c.Keys;
    EXPECT_NE(sent.find("Go to (41A, 7D): "), std::string::npos) << c.Keys;
  }
}

TEST(PlayScreen, WithoutNumbersTheScreenAndGAreAsEver) {
  PlayFixture plain;
  // With numbering off, G opens no prompt, and the 3 and Enter after it must not move the
  // highlight either.
  plain.PlayUntilTheKeysRunOut("G3\r");
  const std::string sent = plain.Sent();
  EXPECT_EQ(sent.find("Go to"), std::string::npos);
  EXPECT_EQ(sent.find("(G)"), std::string::npos);
  EXPECT_EQ(plain.Row(2).substr(0, 10), "\xB3__\xB3__\xB3__\xB3");
  EXPECT_EQ(plain.Row(23).substr(0, 13), "Clue = Feline");
}

TEST(PlayScreen, BarsWhereWordsMeetAndOnlyBetweenSquaresShown) {
  // HI|GO over ANEW: a bar between I and G, and one under O.
  const std::string barred =
      "Barred\r\n4\r\n2\r\nX\r\n---------------------------------------------------- ACROSS\r\n"
      "1,1 HI\r\nGreeting\r\n\r\n3,1 GO\r\nLeave\r\n\r\n1,2 ANEW\r\nOnce more\r\n\r\n"
      "---------------------------------------------------- DOWN\r\n1,1 HA\r\nLaugh\r\n\r\n2,1 IN\r\nAt home\r\n\r\n"
      "3,1 GE\r\nGiant\r\n\r\n---------------------------------------------------- END\r\n";
  PlayFixture f(barred);
  f.PlayUntilTheKeysRunOut("6EGO\r");
  // HI is still unsolved, but its squares are shown as underscores, so its bar is drawn. HA, IN
  // and GE join the rows in the first three columns; no down word joins O to W, hence the bar
  // under O alone.
  EXPECT_EQ(f.Row(2).substr(0, 13), "\xB3__\xB3__\xBAG \xB3O\xDC\xB3");
  EXPECT_EQ(f.Row(3).substr(0, 13), "\xB3__\xB3__\xB3__\xB3__\xB3");

  // AB across meets CD down, whose squares stay hidden until it is solved: no bar gives them away.
  const std::string hidden =
      "Hidden\r\n3\r\n2\r\nX\r\n---------------------------------------------------- ACROSS\r\n"
      "1,1 AB\r\nFirst two\r\n\r\n---------------------------------------------------- DOWN\r\n"
      "3,1 CD\r\nNext two\r\n\r\n---------------------------------------------------- END\r\n";
  // CD's square is blank and the border beside it plain, as next to a square outside the puzzle.
  PlayFixture g(hidden);
  g.PlayUntilTheKeysRunOut("");
  EXPECT_EQ(g.Row(2).substr(0, 10), "\xB3__\xB3__\xB3  \xB3");
  PlayFixture h(hidden);
  h.PlayUntilTheKeysRunOut("DECD\r");
  // Solving CD shows its squares, and the bar appears although AB is still open.
  EXPECT_EQ(h.Row(2).substr(0, 10),
            "\xB3__\xB3__\xBA"
            "C \xB3");
}

TEST(PlayScreen, ANumberedClueLineKeepsWithinTheScreen) {
  // With this clue the long form for 41 would take 11 + 75 = 86 columns, so "Clue = " is dropped
  // and 4 + 75 = 79 fit. Number 141 adds one digit and fills exactly 80.
  const std::string seventyFive(75, 'x');
  EXPECT_EQ(NumberedClueLine(41, Direction::Across, "Grim"), "41A Clue = Grim");
  EXPECT_EQ(NumberedClueLine(7, Direction::Down, std::string(69, 'x')), "7D Clue = " + std::string(69, 'x'));
  EXPECT_EQ(NumberedClueLine(41, Direction::Down, seventyFive), "41D " + seventyFive);
  EXPECT_EQ(NumberedClueLine(141, Direction::Across, seventyFive).size(), 80u);
}

TEST(PlayScreen, WordNamesACallerTypes) {
  struct Case {
    const char* Typed;
    int Number;  // 0: none
    std::optional<Direction> Along;
  };
  // Any beginning of "across" or "down" tried here is taken, as in "3 ac", but letters beyond the
  // word are not, as in "41 downs". The number must come first, without a sign, and five digits
  // are too many.
  const Case cases[] = {
      {"41A", 41, Direction::Across},
      {"41 across", 41, Direction::Across},
      {" 7d ", 7, Direction::Down},
      {"7 Down", 7, Direction::Down},
      {"12", 12, std::nullopt},
      {"3 ac", 3, Direction::Across},
      {"", 0, {}},
      {"A41", 0, {}},
      {"41x", 0, {}},
      {"41 downs", 0, {}},
      {"12345A", 0, {}},
      {"-3A", 0, {}},
  };
  for (const Case& c : cases) {
    std::optional<WordName> name = ParseWordName(c.Typed);
    if (c.Number == 0) {
      EXPECT_FALSE(name) << c.Typed;
      // Leaves before the checks below, which dereference name.
      continue;
    }
    ASSERT_TRUE(name) << c.Typed;
    EXPECT_EQ(name->Number, c.Number) << c.Typed;
    // "12" must give no direction rather than a default, since FindNamedWord then tries the
    // caller's current direction first.
    EXPECT_EQ(name->Along, c.Along) << c.Typed;
  }
}

}  // namespace
}  // namespace zw::game
