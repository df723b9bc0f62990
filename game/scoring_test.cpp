#include "game/scoring.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace zw::game {
namespace {

struct Word {
  int Column, Row;
  const char* Answer;
};

// An unsolved puzzle as it is read from its file: "_" under every across
// word, "*" where only down words lie.
puzzle::Puzzle Lay(const std::vector<Word>& across, const std::vector<Word>& down) {
  puzzle::Puzzle p;
  auto add = [&p](const Word& w, Direction direction) {
    puzzle::PuzzleWord word;
    word.Column = static_cast<uint8_t>(w.Column);
    word.Row = static_cast<uint8_t>(w.Row);
    word.Answer = w.Answer;
    for (size_t k = 0; k < word.Answer.size(); ++k) {
      puzzle::Cell c = *CellOf(word, direction, k);
      uint8_t& cell = p.Grid.at(c.Column, c.Row);
      if (direction == Direction::Across) cell = puzzle::kOpen;
      if (direction == Direction::Down && cell == puzzle::kBlock) cell = puzzle::kDownOnly;
    }
    (direction == Direction::Across ? p.Across : p.Down).Insert(std::move(word));
  };
  for (const Word& w : across) add(w, Direction::Across);
  for (const Word& w : down) add(w, Direction::Down);
  return p;
}

// C A T     CAT and EYE across; CUE and TEE down, whose middle cells
// U . E     only they cover.
// E Y E
puzzle::Puzzle Small() { return Lay({{1, 1, "CAT"}, {1, 3, "EYE"}}, {{1, 1, "CUE"}, {3, 1, "TEE"}}); }

std::string Row(const puzzle::Puzzle& p, int row, int columns) {
  std::string text;
  for (int x = 1; x <= columns; ++x) text += static_cast<char>(p.Grid.at(x, row));
  return text;
}

TEST(Scoring, AnAnswerAndWhatItEarnsAndCosts) {
  struct Case {
    const char* What;
    const char* Typed;
    bool CountAll;
    bool EyeSolved;  // EYE answered before, its letters shown
    game::Verdict Verdict;
    int GuessesLeft, Correct, Wrong, Points, Bonus;
  };
  const Case cases[] = {
      {"right, every answer counts", "CAT", true, false, Verdict::Right, 4, 1, 0, 3, 0},
      {"right in small letters", "cat", true, false, Verdict::Right, 4, 1, 0, 3, 0},
      {"right, only wrong answers count", "CAT", false, false, Verdict::Right, 5, 1, 0, 3, 0},
      {"wrong, every answer counts", "DOG", true, false, Verdict::Wrong, 4, 0, 1, 0, 0},
      {"wrong, only wrong answers count", "DOG", false, false, Verdict::Wrong, 4, 0, 1, 0, 0},
      {"a trailing blank is wrong", "CAT ", true, false, Verdict::Wrong, 4, 0, 1, 0, 0},
      {"a shorter answer is wrong", "CA", true, false, Verdict::Wrong, 4, 0, 1, 0, 0},
      {"an empty answer is nothing", "", true, false, Verdict::Empty, 5, 0, 0, 0, 0},
      {"completing both down words", "CAT", true, true, Verdict::Right, 4, 1, 0, 3 + 1 + 1, 2},
      {"a wrong answer completes nothing", "COT", true, true, Verdict::Wrong, 4, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    puzzle::Puzzle p = Small();
    if (c.EyeSolved) {
      for (int x = 1; x <= 3; ++x) p.Grid.at(x, 3) = static_cast<uint8_t>("EYE"[x - 1]);
      p.Across.at(1).Solved = true;
    }
    PlayerRecord player;
    player.GuessesLeft = 5;
    puzzle::PuzzleWord& cat = p.Across.at(0);
    AnswerResult result = ScoreAnswer(p, cat, Direction::Across, c.Typed, c.CountAll, player);
    EXPECT_EQ(result.Verdict, c.Verdict) << c.What;
    EXPECT_EQ(result.Bonus, c.Bonus) << c.What;
    EXPECT_EQ(player.GuessesLeft, c.GuessesLeft) << c.What;
    EXPECT_EQ(player.CorrectAnswers, c.Correct) << c.What;
    EXPECT_EQ(player.WrongAnswers, c.Wrong) << c.What;
    EXPECT_EQ(player.Points, c.Points) << c.What;
    const bool right = c.Verdict == Verdict::Right;
    EXPECT_EQ(cat.Solved, right) << c.What;
    EXPECT_EQ(Row(p, 1, 3), right ? "CAT" : "___") << c.What;
    EXPECT_EQ(p.Down.at(0).Solved && p.Down.at(1).Solved, c.Bonus > 0) << c.What;
    EXPECT_EQ(Row(p, 2, 3), "*\xDB*") << c.What;  // a completed word's own cells stay hidden
  }
}

TEST(Scoring, AccentsAreForgivenTypedOrStored) {
  struct Case {
    const char* Typed;
    const char* Answer;
    Verdict Expected;
  };
  const Case cases[] = {
      {"caf\x82", "CAFE", Verdict::Right},     // \xe9 typed
      {"CAF\x90", "CAFE", Verdict::Right},     // \xc9 typed
      {"cafe", "CAF\x90", Verdict::Right},     // stored with \xc9
      {"caf\x82", "CAF\x82", Verdict::Right},  // stored with \xe9, which counts as a capital
      {"na\x8bve", "NAIVE", Verdict::Right},   // \xef
      {"\xa4"
       "and\x9a",
       "NANDU", Verdict::Right},            // \xf1 and \xdc
      {"cafe", "cafe", Verdict::Wrong},     // small letters stored never match, as ever
      {"caf\x91", "CAFE", Verdict::Wrong},  // \xe6 is no e
      {"cafe.", "CAFE", Verdict::Wrong},
  };
  for (const Case& c : cases) EXPECT_EQ(JudgeAnswer(c.Typed, c.Answer), c.Expected) << c.Typed << " " << c.Answer;
}

TEST(Scoring, ACrossingWordEarnsItsLengthDivThree) {
  // LEMON along row 7 fills the last open cells of a three-letter down word
  // (column 1) and a seven-letter one (column 5); the down word at column 3
  // still waits for OAK: 5 + 1 + 2 points.
  puzzle::Puzzle p = Lay({{1, 7, "LEMON"}, {3, 8, "OAK"}}, {{1, 5, "ABL"}, {3, 7, "MO"}, {5, 1, "SEVENSN"}});
  PlayerRecord player;
  player.GuessesLeft = 1;
  AnswerResult result = ScoreAnswer(p, p.Across.at(0), Direction::Across, "lemon", true, player);
  EXPECT_EQ(result.Bonus, 3);
  EXPECT_EQ(result.Completed, (std::vector<size_t>{0, 1}));  // SEVENSN and ABL, in the order of the list
  EXPECT_EQ(player.Points, 8);
  EXPECT_EQ(player.CorrectAnswers, 1);  // completed words are no answers
  EXPECT_EQ(player.GuessesLeft, 0);
  EXPECT_TRUE(p.Down.Find(1, 5)->Solved);
  EXPECT_TRUE(p.Down.Find(5, 1)->Solved);
  EXPECT_FALSE(p.Down.Find(3, 7)->Solved);
  EXPECT_EQ(p.Grid.at(5, 1), puzzle::kDownOnly);
  // Answering the last across word completes the rest; solved words count once.
  player.GuessesLeft = 1;
  result = ScoreAnswer(p, p.Across.at(1), Direction::Across, "OAK", false, player);
  EXPECT_EQ(result.Bonus, 0);  // "MO" is shorter than three
  EXPECT_EQ(result.Completed, std::vector<size_t>{2});
  EXPECT_TRUE(p.Down.Find(3, 7)->Solved);
  EXPECT_EQ(player.Points, 8 + 3);
}

TEST(Scoring, CompleteCrossingWordsGivesLengthDivThree) {
  puzzle::Puzzle p = Small();
  // Reveal all of row 1 and row 3 by hand: both down words are then complete.
  for (int x = 1; x <= 3; ++x) {
    p.Grid.at(x, 1) = 'C';
    p.Grid.at(x, 3) = 'E';
  }
  EXPECT_EQ(CompleteCrossingWords(p.Grid, p.Down, Direction::Down), 2);
  EXPECT_TRUE(p.Down.at(0).Solved && p.Down.at(1).Solved);
  EXPECT_EQ(CompleteCrossingWords(p.Grid, p.Down, Direction::Down), 0);
}

TEST(Scoring, WhoMayAnswer) {
  struct Case {
    const char* Author;
    const char* Caller;
    bool Solved;
    int GuessesLeft;
    Refusal Expected;
  };
  const Case cases[] = {
      {"The Sysop", "the SYSOP", false, 5, Refusal::OwnPuzzle},
      {"The Sysop", "The Sysop", true, 0, Refusal::OwnPuzzle},  // checked first
      {"The Sysop", "John Doe", true, 0, Refusal::AlreadyAnswered},
      {"The Sysop", "John Doe", false, 0, Refusal::NoGuessesLeft},
      {"The Sysop", "John Doe", false, -2, Refusal::NoGuessesLeft},
      {"The Sysop", "John Doe", false, 1, Refusal::None},
      {"\x8E"
       "ke",
       "\x84"
       "ke",
       false, 1, Refusal::None},  // only a to z have a case
  };
  for (const Case& c : cases) {
    puzzle::PuzzleWord word;
    word.Answer = "CAT";
    word.Solved = c.Solved;
    EXPECT_EQ(RefuseAnswer(c.Author, c.Caller, word, static_cast<int16_t>(c.GuessesLeft)), c.Expected)
        << c.Author << " / " << c.Caller << " " << c.Solved << " " << c.GuessesLeft;
  }
}

TEST(Scoring, PointsWrapAtThirtyTwoBits) {
  puzzle::Puzzle p = Small();
  PlayerRecord player;
  player.GuessesLeft = 5;
  player.Points = INT32_MAX;
  ScoreAnswer(p, p.Across.at(0), Direction::Across, "CAT", true, player);
  EXPECT_EQ(player.Points, INT32_MIN + 2);
}

}  // namespace
}  // namespace zw::game
