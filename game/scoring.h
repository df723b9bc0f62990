// The rules of an answer on the play screen, over plain data: whether one
// may be given, whether it is right, and what it earns and costs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/players.h"
#include "puzzle/puzzle.h"

namespace zw::game {

using puzzle::Direction;

// The grid cell of letter k of a word; nothing outside the grid.
std::optional<puzzle::Cell> CellOf(const puzzle::PuzzleWord& word, Direction direction, size_t k);

// Why no answer may be given to a word, checked in this order.
enum class Refusal { None, OwnPuzzle, AlreadyAnswered, NoGuessesLeft };
// The author is the caller when the names agree in any letter case.
Refusal RefuseAnswer(std::string_view author, std::string_view callerName, const puzzle::PuzzleWord& word,
                     int16_t guessesLeft);

enum class Verdict { Empty, Wrong, Right };
// What was typed, upper-cased, against the answer byte for byte, blanks and
// length included; a letter with a diacritic counts as its base letter,
// typed or stored (Ã© as E).
Verdict JudgeAnswer(std::string_view typed, std::string_view answer);

// A right answer earns its length and, with COUNTALL, uses a guess; a wrong
// one always uses a guess; an empty one counts nothing.
void CountAnswer(PlayerRecord& player, Verdict verdict, size_t length, bool countAllGuesses);

// Marks solved every open word of the list none of whose cells still shows
// "_", and returns the bonus: each such word's length div 3. The places of
// those words in the list go to `completed`, when given.
int16_t CompleteCrossingWords(const puzzle::Grid& grid, puzzle::WordList& list, Direction direction,
                              std::vector<size_t>* completed = nullptr);

struct AnswerResult {
  game::Verdict Verdict = game::Verdict::Empty;
  int16_t Bonus = 0;  // for the crossing words a right answer completed
  // Those words: their places in the other direction's list.
  std::vector<size_t> Completed;
};

// The whole answer: judged and counted; a right one is revealed in the
// grid, marked solved and completes crossing words of the other list, whose
// bonus goes to the points.
AnswerResult ScoreAnswer(puzzle::Puzzle& puzzle, puzzle::PuzzleWord& word, Direction direction, std::string_view typed,
                         bool countAllGuesses, PlayerRecord& player);

}  // namespace zw::game
