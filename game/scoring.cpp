/*
 * Judges an answer and applies its effects to the grid, the word lists and the player's record.
 * ScoreAnswer runs the steps in order: judge, count, reveal the letters, then complete crossing
 * words from the changed grid. It does not call RefuseAnswer, so ask that first; otherwise a word
 * already solved would earn its points again.
 */
#include "game/scoring.h"

#include "text/case.h"
#include "text/number.h"

namespace zw::game {
namespace {

// Points wrap at 32 bits as the record holds them, without a signed overflow.
void AddPoints(PlayerRecord& player, int n) {
  player.points = static_cast<int32_t>(static_cast<uint32_t>(player.points) + static_cast<uint32_t>(n));
}

// Whether letter k of the word still shows "_" (one outside the grid never does).
bool ShowsOpen(const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction, size_t k) {
  std::optional<puzzle::Cell> cell = CellOf(word, direction, k);
  return cell && grid.at(cell->column, cell->row) == puzzle::kOpen;
}

}  // namespace

std::optional<puzzle::Cell> CellOf(const puzzle::PuzzleWord& word, Direction direction, size_t k) {
  puzzle::Cell c = puzzle::CellOf(word.column, word.row, direction, static_cast<int>(k));
  if (!puzzle::Grid::Inside(c.column, c.row)) return std::nullopt;
  return c;
}

Refusal RefuseAnswer(std::string_view author, std::string_view callerName, const puzzle::PuzzleWord& word,
                     int16_t guessesLeft) {
  if (text::UpperCase(author) == text::UpperCase(callerName)) return Refusal::OwnPuzzle;
  if (word.solved) return Refusal::AlreadyAnswered;
  if (guessesLeft < 1) return Refusal::NoGuessesLeft;
  return Refusal::None;
}

Verdict JudgeAnswer(std::string_view typed, std::string_view answer) {
  if (typed.empty()) return Verdict::Empty;
  // Only the typed text is upper-cased, so the stored answer must already be in capitals to match.
  return text::UpperCase(typed) == answer ? Verdict::Right : Verdict::Wrong;
}

void CountAnswer(PlayerRecord& player, Verdict verdict, size_t length, bool countAllGuesses) {
  switch (verdict) {
    case Verdict::Empty: break;
    case Verdict::Wrong:
      ++player.wrongAnswers;
      --player.guessesLeft;
      break;
    case Verdict::Right:
      AddPoints(player, static_cast<int>(length));
      ++player.correctAnswers;
      if (countAllGuesses) --player.guessesLeft;
      break;
  }
}

int16_t CompleteCrossingWords(const puzzle::Grid& grid, puzzle::WordList& list, Direction direction) {
  int bonus = 0;
  for (puzzle::PuzzleWord& word : list) {
    if (word.solved) continue;
    bool open = false;
    // Cells that only a down word covers do not show "_" and so never hold it back. With C and E
    // revealed, CUE is complete although its U is still hidden.
    for (size_t k = 0; k < word.answer.size() && !open; ++k) open = ShowsOpen(grid, word, direction, k);
    if (open) continue;
    word.solved = true;
    // Divided word by word, not over the sum: lengths 3, 7 and 2 give 1 + 2 + 0 = 3, where 12 div
    // 3 would give 4.
    bonus += static_cast<int>(word.answer.size() / 3);
  }
  return static_cast<int16_t>(bonus);
}

AnswerResult ScoreAnswer(puzzle::Puzzle& puzzle, puzzle::PuzzleWord& word, Direction direction, std::string_view typed,
                         bool countAllGuesses, PlayerRecord& player) {
  AnswerResult result;
  result.verdict = JudgeAnswer(typed, word.answer);
  CountAnswer(player, result.verdict, word.answer.size(), countAllGuesses);
  if (result.verdict != Verdict::Right) return result;
  // The letters must be in the grid before CompleteCrossingWords looks for cells still open.
  // Letters outside the grid are skipped.
  for (size_t k = 0; k < word.answer.size(); ++k) {
    std::optional<puzzle::Cell> cell = CellOf(word, direction, k);
    if (cell) puzzle.grid.at(cell->column, cell->row) = static_cast<uint8_t>(word.answer[k]);
  }
  word.solved = true;
  const Direction other = direction == Direction::Across ? Direction::Down : Direction::Across;
  result.bonus = CompleteCrossingWords(puzzle.grid, puzzle.words(other), other);
  AddPoints(player, result.bonus);
  return result;
}

}  // namespace zw::game
