/*
 * Turns a typed answer into changes to the puzzle and the player record. ScoreAnswer drives it:
 * the verdict comes first, the counters follow from it, and only a right answer goes on to the
 * grid. Its letters must stand there before the crossing words are looked at, because those are
 * judged by what the grid shows. ScoreAnswer does not ask RefuseAnswer, so a caller has to do that
 * beforehand.
 */
#include "game/scoring.h"

#include "text/accents.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::game {
namespace {

// Points wrap at 32 bits as the record holds them, without a signed overflow.
void AddPoints(PlayerRecord& player, int n) {
  // Unsigned addition wraps: INT32_MAX plus 3 becomes INT32_MIN + 2.
  player.Points = static_cast<int32_t>(static_cast<uint32_t>(player.Points) + static_cast<uint32_t>(n));
}

// Whether letter k of the word still shows "_" (one outside the grid never does).
bool ShowsOpen(const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction, size_t k) {
  std::optional<puzzle::Cell> cell = CellOf(word, direction, k);
  return cell && grid.at(cell->Column, cell->Row) == puzzle::kOpen;
}

}  // namespace

std::optional<puzzle::Cell> CellOf(const puzzle::PuzzleWord& word, Direction direction, size_t k) {
  puzzle::Cell c = puzzle::CellOf(word.Column, word.Row, direction, static_cast<int>(k));
  // Grid cells are read and written only after this check, so a word running past the edge is
  // handled by its inside letters alone.
  if (!puzzle::Grid::Inside(c.Column, c.Row)) return std::nullopt;
  return c;
}

Refusal RefuseAnswer(std::string_view author, std::string_view callerName, const puzzle::PuzzleWord& word,
                     int16_t guessesLeft) {
  if (text::UpperCase(author) == text::UpperCase(callerName)) return Refusal::OwnPuzzle;
  if (word.Solved) return Refusal::AlreadyAnswered;
  // Below 1 and not just zero, since CountAnswer lowers the count without a floor.
  if (guessesLeft < 1) return Refusal::NoGuessesLeft;
  return Refusal::None;
}

Verdict JudgeAnswer(std::string_view typed, std::string_view answer) {
  if (typed.empty()) return Verdict::Empty;
  // A stored answer in small letters still never matches, as ever; only
  // its accented letters are taken in capitals.
  std::string stored(answer);
  for (char& c : stored) {
    auto b = static_cast<uint8_t>(c);
    if (text::HasAccent(b)) c = static_cast<char>(text::UpperCase(text::BaseLetter(b)));
  }
  // Accents go first because UpperCase changes only a to z: "caf\x82" becomes "cafe", then "CAFE".
  return text::UpperCase(text::BaseLetters(typed)) == stored ? Verdict::Right : Verdict::Wrong;
}

void CountAnswer(PlayerRecord& player, Verdict verdict, size_t length, bool countAllGuesses) {
  switch (verdict) {
    case Verdict::Empty: break;
    case Verdict::Wrong:
      ++player.WrongAnswers;
      --player.GuessesLeft;
      break;
    case Verdict::Right:
      AddPoints(player, static_cast<int>(length));
      ++player.CorrectAnswers;
      if (countAllGuesses) --player.GuessesLeft;
      break;
  }
}

int16_t CompleteCrossingWords(const puzzle::Grid& grid, puzzle::WordList& list, Direction direction,
                              std::vector<size_t>* completed) {
  int bonus = 0;
  for (size_t i = 0; i < list.count(); ++i) {
    puzzle::PuzzleWord& word = list.at(i);
    // Skipping solved words keeps a bonus from being paid twice.
    if (word.Solved) continue;
    bool open = false;
    for (size_t k = 0; k < word.Answer.size() && !open; ++k) open = ShowsOpen(grid, word, direction, k);
    if (open) continue;
    word.Solved = true;
    // Divided word by word, before adding: lengths 5 and 4 give 1 + 1, not 9 / 3.
    bonus += static_cast<int>(word.Answer.size() / 3);
    if (completed) completed->push_back(i);
  }
  return static_cast<int16_t>(bonus);
}

AnswerResult ScoreAnswer(puzzle::Puzzle& puzzle, puzzle::PuzzleWord& word, Direction direction, std::string_view typed,
                         bool countAllGuesses, PlayerRecord& player) {
  AnswerResult result;
  result.Verdict = JudgeAnswer(typed, word.Answer);
  // Counted before the early return, so a wrong answer still costs its guess.
  CountAnswer(player, result.Verdict, word.Answer.size(), countAllGuesses);
  if (result.Verdict != Verdict::Right) return result;
  for (size_t k = 0; k < word.Answer.size(); ++k) {
    std::optional<puzzle::Cell> cell = CellOf(word, direction, k);
    if (cell) puzzle.Grid.at(cell->Column, cell->Row) = static_cast<uint8_t>(word.Answer[k]);
  }
  word.Solved = true;
  const Direction other = direction == Direction::Across ? Direction::Down : Direction::Across;
  result.Bonus = CompleteCrossingWords(puzzle.Grid, puzzle.words(other), other, &result.Completed);
  // With EYE already shown, CAT completes CUE and TEE: 3 points from CountAnswer, then 1 + 1 here.
  AddPoints(player, result.Bonus);
  return result;
}

}  // namespace zw::game
