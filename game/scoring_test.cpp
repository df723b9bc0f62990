#include "game/scoring.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace zw::game {
namespace {

struct Word {
  int column, row;
  const char* answer;
};

// An unsolved puzzle as it is read from its file: "_" under every across
// word, "*" where only down words lie.
puzzle::Puzzle Lay(const std::vector<Word>& across, const std::vector<Word>& down) {
  puzzle::Puzzle p;
  auto add = [&p](const Word& w, Direction direction) {
    puzzle::PuzzleWord word;
    word.column = static_cast<uint8_t>(w.column);
    word.row = static_cast<uint8_t>(w.row);
    word.answer = w.answer;
    for (size_t k = 0; k < word.answer.size(); ++k) {
      puzzle::Cell c = *CellOf(word, direction, k);
      uint8_t& cell = p.grid.at(c.column, c.row);
      if (direction == Direction::Across) cell = puzzle::kOpen;
      if (direction == Direction::Down && cell == puzzle::kBlock) cell = puzzle::kDownOnly;
    }
    (direction == Direction::Across ? p.across : p.down).Insert(std::move(word));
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
  for (int x = 1; x <= columns; ++x) text += static_cast<char>(p.grid.at(x, row));
  return text;
}

TEST(Scoring, AnAnswerAndWhatItEarnsAndCosts) {
  struct Case {
    const char* what;
    const char* typed;
    bool countAll;
    bool eyeSolved;  // EYE answered before, its letters shown
    Verdict verdict;
    int guessesLeft, correct, wrong, points, bonus;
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
    if (c.eyeSolved) {
      for (int x = 1; x <= 3; ++x) p.grid.at(x, 3) = static_cast<uint8_t>("EYE"[x - 1]);
      p.across.at(1).solved = true;
    }
    PlayerRecord player;
    player.guessesLeft = 5;
    puzzle::PuzzleWord& cat = p.across.at(0);
    AnswerResult result = ScoreAnswer(p, cat, Direction::Across, c.typed, c.countAll, player);
    EXPECT_EQ(result.verdict, c.verdict) << c.what;
    EXPECT_EQ(result.bonus, c.bonus) << c.what;
    EXPECT_EQ(player.guessesLeft, c.guessesLeft) << c.what;
    EXPECT_EQ(player.correctAnswers, c.correct) << c.what;
    EXPECT_EQ(player.wrongAnswers, c.wrong) << c.what;
    EXPECT_EQ(player.points, c.points) << c.what;
    const bool right = c.verdict == Verdict::Right;
    EXPECT_EQ(cat.solved, right) << c.what;
    EXPECT_EQ(Row(p, 1, 3), right ? "CAT" : "___") << c.what;
    EXPECT_EQ(p.down.at(0).solved && p.down.at(1).solved, c.bonus > 0) << c.what;
    EXPECT_EQ(Row(p, 2, 3), "*\xDB*") << c.what;  // a completed word's own cells stay hidden
  }
}

TEST(Scoring, ACrossingWordEarnsItsLengthDivThree) {
  // LEMON along row 7 fills the last open cells of a three-letter down word
  // (column 1) and a seven-letter one (column 5); the down word at column 3
  // still waits for OAK: 5 + 1 + 2 points.
  puzzle::Puzzle p = Lay({{1, 7, "LEMON"}, {3, 8, "OAK"}}, {{1, 5, "ABL"}, {3, 7, "MO"}, {5, 1, "SEVENSN"}});
  PlayerRecord player;
  player.guessesLeft = 1;
  AnswerResult result = ScoreAnswer(p, p.across.at(0), Direction::Across, "lemon", true, player);
  EXPECT_EQ(result.bonus, 3);
  EXPECT_EQ(player.points, 8);
  EXPECT_EQ(player.correctAnswers, 1);  // completed words are no answers
  EXPECT_EQ(player.guessesLeft, 0);
  EXPECT_TRUE(p.down.Find(1, 5)->solved);
  EXPECT_TRUE(p.down.Find(5, 1)->solved);
  EXPECT_FALSE(p.down.Find(3, 7)->solved);
  EXPECT_EQ(p.grid.at(5, 1), puzzle::kDownOnly);
  // Answering the last across word completes the rest; solved words count once.
  player.guessesLeft = 1;
  result = ScoreAnswer(p, p.across.at(1), Direction::Across, "OAK", false, player);
  EXPECT_EQ(result.bonus, 0);  // "MO" is shorter than three
  EXPECT_TRUE(p.down.Find(3, 7)->solved);
  EXPECT_EQ(player.points, 8 + 3);
}

TEST(Scoring, CompleteCrossingWordsGivesLengthDivThree) {
  puzzle::Puzzle p = Small();
  // Reveal all of row 1 and row 3 by hand: both down words are then complete.
  for (int x = 1; x <= 3; ++x) {
    p.grid.at(x, 1) = 'C';
    p.grid.at(x, 3) = 'E';
  }
  EXPECT_EQ(CompleteCrossingWords(p.grid, p.down, Direction::Down), 2);
  EXPECT_TRUE(p.down.at(0).solved && p.down.at(1).solved);
  EXPECT_EQ(CompleteCrossingWords(p.grid, p.down, Direction::Down), 0);
}

TEST(Scoring, WhoMayAnswer) {
  struct Case {
    const char* author;
    const char* caller;
    bool solved;
    int guessesLeft;
    Refusal expected;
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
    word.answer = "CAT";
    word.solved = c.solved;
    EXPECT_EQ(RefuseAnswer(c.author, c.caller, word, static_cast<int16_t>(c.guessesLeft)), c.expected)
        << c.author << " / " << c.caller << " " << c.solved << " " << c.guessesLeft;
  }
}

TEST(Scoring, PointsWrapAtThirtyTwoBits) {
  puzzle::Puzzle p = Small();
  PlayerRecord player;
  player.guessesLeft = 5;
  player.points = INT32_MAX;
  ScoreAnswer(p, p.across.at(0), Direction::Across, "CAT", true, player);
  EXPECT_EQ(player.points, INT32_MIN + 2);
}

}  // namespace
}  // namespace zw::game
