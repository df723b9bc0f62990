/*
 * Plays a crossword as a dialogue of typed commands and printed lines. PlayInLines reads a
 * command, finds the word meant by number or as the next unsolved one, and passes it to Answer,
 * which says the clue, scores the reply and reports what is left. A LinePlay carries the puzzle,
 * the clue numbers and the word chosen last from one command to the next. ClueLine and GridRow
 * build their text from the grid as it is at that moment, so letters found earlier show up in
 * later clues.
 */
#include "game/line_play.h"

#include <optional>
#include <vector>

#include "door/console.h"
#include "game/game.h"
#include "game/line_mode.h"
#include "game/play.h"
#include "puzzle/numbering.h"
#include "text/case.h"
#include "text/lines.h"

namespace zw::game {

using door::Door;

namespace {

const char* DirectionName(Direction direction) { return direction == Direction::Across ? "Across" : "Down"; }

Direction Other(Direction direction) { return direction == Direction::Across ? Direction::Down : Direction::Across; }

// What the full screen shows of a cell: only a capital letter is a letter.
bool ShowsLetter(uint8_t value) { return value >= 'A' && value <= 'Z'; }

// Numbers runs parallel to the word lists: of(direction)[i] is the number of
// words(direction).at(i). It is worked out once at the start, so the lists must keep their order
// while this lives. Current is a reference, so solved words stay in the caller's puzzle.
struct LinePlay {
  LoadedPuzzle& Current;
  puzzle::ClueNumbers Numbers;
  // Also the direction tried first for a number typed alone. With Index it names the word from
  // which Enter goes on.
  Direction Mode = Direction::Across;
  int Index = -1;  // the word chosen last; none yet

  puzzle::Puzzle& Played() { return Current.Puzzle; }
  puzzle::PuzzleWord& Word(Direction direction, size_t index) { return Played().words(direction).at(index); }
  std::string Clue(Direction direction, size_t index) {
    return ClueLine(Numbers.of(direction)[index], direction, Word(direction, index), Played().Grid);
  }
  std::string Name(Direction direction, size_t index) {
    return std::to_string(Numbers.of(direction)[index]) + " " + DirectionName(direction);
  }
};

int WordsLeft(const puzzle::WordList& list) {
  int left = 0;
  for (const puzzle::PuzzleWord& w : list) left += w.Solved ? 0 : 1;
  return left;
}

std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Counts the words afresh each time, since one answer can also complete crossing words.
void SayStatus(Game& game, LinePlay& s) {
  const int across = WordsLeft(s.Played().Across), down = WordsLeft(s.Played().Down);
  if (across + down == 0) {
    Say(game, "Every word is solved.");
  } else {
    Say(game, Count(across + down, "word", "words") + " left: " + std::to_string(across) + " across and " +
                  std::to_string(down) + " down.");
  }
  Say(game, "Guesses left: " + std::to_string(game.CurrentPlayer.GuessesLeft) + ".");
}

// The keys named here are those PlayInLines accepts, and the signs for the grid are those GridRow
// writes; a change there belongs here too.
void SayHelp(Game& game) {
  Say(game,
      "Type a clue's number and direction, as 6a or 12 down, to hear the clue and answer it; "
      "a number alone takes the direction you are in first.");
  Say(game, "Enter alone takes the next word not solved yet.");
  Say(game, "A lists the across clues, D the down clues, C all of them.");
  Say(game,
      "G reads the grid row by row: a letter where it is known, - where it is still to find, "
      "# where there is none to find.");
  Say(game, "S tells the words left and your guesses.");
  Say(game, "Q goes back to the list of puzzles.");
}

// All directions go into one list, so the pauses count across both, and Q at a pause drops the
// rest. A direction without words reads "Down: 0 clues." and one with a single word starts "Down:
// 1 clue:".
void SayClues(Game& game, LinePlay& s, std::initializer_list<Direction> directions) {
  std::vector<std::string> lines;
  for (Direction direction : directions) {
    const puzzle::WordList& list = s.Played().words(direction);
    lines.push_back(std::string(DirectionName(direction)) + ": " +
                    Count(static_cast<int>(list.count()), "clue", "clues") + (list.empty() ? "." : ":"));
    for (size_t i = 0; i < list.count(); ++i) lines.push_back(s.Clue(direction, i));
  }
  SayPaged(game, lines);
}

void SayGrid(Game& game, LinePlay& s) {
  const puzzle::Puzzle& p = s.Played();
  std::vector<std::string> lines{"The grid, " + std::to_string(p.Columns) + " by " + std::to_string(p.Rows) +
                                 ", row by row:"};
  // Twenty columns take 39 characters with blanks between them and 20 without; with "Row 1: " in
  // front only the packed row fits a narrow line.
  const bool packed = game.Lines.Narrow;
  for (int r = 1; r <= p.Rows; ++r) lines.push_back("Row " + std::to_string(r) + ": " + GridRow(p, r, packed));
  SayPaged(game, lines);
}

// From the word after the one chosen last, across then down, round to it.
std::optional<std::pair<Direction, size_t>> NextUnsolved(LinePlay& s) {
  std::vector<std::pair<Direction, size_t>> order;
  for (Direction direction : {Direction::Across, Direction::Down}) {
    for (size_t i = 0; i < s.Played().words(direction).count(); ++i) order.emplace_back(direction, i);
  }
  size_t start = 0;
  if (s.Index >= 0) {
    for (size_t k = 0; k < order.size(); ++k) {
      if (order[k].first == s.Mode && order[k].second == static_cast<size_t>(s.Index)) start = k + 1;
    }
  }
  for (size_t k = 0; k < order.size(); ++k) {
    // start can equal order.size() after the last word, and the remainder brings it back to 0.
    // With no words the loop does not run, so nothing is divided by zero.
    const auto& at = order[(start + k) % order.size()];
    if (!s.Word(at.first, at.second).Solved) return at;
  }
  return std::nullopt;
}

// "1 Down (CUE) and 3 Down (TEE)"
std::string Listed(LinePlay& s, Direction direction, const std::vector<size_t>& indexes) {
  std::string out;
  for (size_t k = 0; k < indexes.size(); ++k) {
    // The last name is joined with "and", those before it with commas: a, b and c.
    if (k > 0) out += k + 1 == indexes.size() ? " and " : ", ";
    out += s.Name(direction, indexes[k]) + " (" + s.Word(direction, indexes[k]).Answer + ")";
  }
  return out;
}

// The clue, then an answer as the play screen takes one.
void Answer(Game& game, LinePlay& s, Direction direction, size_t index) {
  Door& d = game.Door;
  // Set before anything can refuse the answer, so that Enter moves on from this word even when it
  // was already solved or no guess is left.
  s.Mode = direction;
  s.Index = static_cast<int>(index);
  Say(game, s.Clue(direction, index));
  if (s.Current.AllSolved) return;  // nothing was left to answer when it was read
  puzzle::PuzzleWord& word = s.Word(direction, index);
  PlayerRecord& player = game.CurrentPlayer;
  // Asked before the prompt, so the caller does not type an answer that cannot be taken.
  switch (RefuseAnswer(s.Played().Author, game.CallerName, word, player.GuessesLeft)) {
    case Refusal::OwnPuzzle: Say(game, "Your puzzle!"); return;
    case Refusal::AlreadyAnswered: Say(game, "Already answered!"); return;
    case Refusal::NoGuessesLeft: Say(game, "No guesses left"); return;
    case Refusal::None: break;
  }
  door::PrintText(d, "Your answer: ");
  const std::string typed = door::InputLine(d);
  const AnswerResult result = ScoreAnswer(s.Played(), word, direction, typed, game.Settings.CountAllGuesses, player);
  switch (result.Verdict) {
    // An empty reply goes back without a verdict or the status lines.
    case Verdict::Empty: return;
    case Verdict::Wrong: Say(game, "That is incorrect."); break;
    case Verdict::Right:
      Say(game, "Correct!");
      // Completed holds places in the other direction's list, hence Other(direction): the letters
      // of this answer filled the last gaps of those crossing words.
      if (!result.Completed.empty()) {
        Say(game, "That also solves " + Listed(s, Other(direction), result.Completed) + ".");
      }
      break;
  }
  SayStatus(game, s);
}

}  // namespace

// For CAT with the clue Feline, numbered 1, this gives "1 Across, 3 letters: Feline", with the A
// known "1 Across, 3 letters, -A-: Feline", and once solved "1 Across, solved, CAT: Feline". The
// pattern is left out while no letter is known.
std::string ClueLine(int number, Direction direction, const puzzle::PuzzleWord& word, const puzzle::Grid& grid) {
  std::string line = std::to_string(number) + " " + DirectionName(direction) + ", ";
  if (word.Solved) return line + "solved, " + word.Answer + ": " + word.Clue;
  std::string known;
  bool any = false;
  for (size_t k = 0; k < word.Answer.size(); ++k) {
    std::optional<puzzle::Cell> cell = CellOf(word, direction, k);
    // A letter for which CellOf gives no cell counts as still open and shows as a dash.
    const uint8_t value = cell ? grid.at(cell->Column, cell->Row) : puzzle::kOpen;
    any = any || ShowsLetter(value);
    known += ShowsLetter(value) ? static_cast<char>(value) : '-';
  }
  line += Count(static_cast<int>(word.Answer.size()), "letter", "letters");
  if (any) line += ", " + known;
  return line + ": " + word.Clue;
}

// Columns and rows count from 1. A row of C, an open cell and a cell with no letter to find reads
// "C - #", or "C-#" when packed.
std::string GridRow(const puzzle::Puzzle& puzzle, int row, bool packed) {
  std::string out;
  for (int x = 1; x <= puzzle.Columns; ++x) {
    const uint8_t value = puzzle.Grid.at(x, row);
    if (!packed && x > 1) out += ' ';
    out += ShowsLetter(value) ? static_cast<char>(value) : value == puzzle::kOpen ? '-' : '#';
  }
  return out;
}

// Runs until Q or QUIT. A puzzle with nothing left to answer can still be opened: its clues and
// grid are read out, and Answer stops after the clue.
void PlayInLines(Game& game, LoadedPuzzle& current) {
  Door& d = game.Door;
  LinePlay s{current, puzzle::NumberClues(current.Puzzle)};
  const puzzle::Puzzle& p = current.Puzzle;
  door::ClearScreen(d);
  Say(game, p.Title + ", by " + p.Author + ": " + std::to_string(p.Columns) + " by " + std::to_string(p.Rows) +
                " squares, " + Count(static_cast<int>(p.Across.count() + p.Down.count()), "word", "words") + ".");
  SayStatus(game, s);
  if (current.AllSolved) Say(game, "Nothing is left to answer; the clues and the grid are here to see.");
  Say(game, "Type ? and Enter for what you can do.");
  // The prompt is printed as it is, without wrapping, and the long one has 52 characters, too many
  // for a narrow line of 39.
  const char* prompt = game.Lines.Narrow ? "Clue, Enter or ?: "
                                         : "Clue (6a, 12 down), Enter for the next, ? for help: ";
  for (;;) {
    door::PrintText(d, prompt);
    // Trimmed and upper-cased, so a line of blanks counts as Enter and commands match in either
    // case.
    const std::string typed = text::UpperCase(std::string(text::TrimSpace(door::InputLine(d))));
    if (!typed.empty() && typed[0] >= '0' && typed[0] <= '9') {
      std::optional<WordName> name = ParseWordName(typed);
      // A bare number is looked up with the direction of the last word: after a down clue, 6 tries
      // 6 Down first. A name that cannot be parsed and a number no word has get the same reply.
      std::optional<std::pair<Direction, size_t>> word = name ? FindNamedWord(s.Numbers, *name, s.Mode) : std::nullopt;
      if (word) {
        Answer(game, s, word->first, word->second);
      } else {
        Say(game, "No such word.");
      }
    } else if (typed.empty()) {
      if (std::optional<std::pair<Direction, size_t>> next = NextUnsolved(s)) {
        Answer(game, s, next->first, next->second);
      } else {
        Say(game, "Every word is solved.");
      }
    } else if (typed == "Q" || typed == "QUIT") {
      door::PrintLine(d, "Returning to Zarnword Main menu...");
      return;
    } else if (typed == "A" || typed == "ACROSS") {
      SayClues(game, s, {Direction::Across});
    } else if (typed == "D" || typed == "DOWN") {
      SayClues(game, s, {Direction::Down});
    } else if (typed == "C" || typed == "CLUES") {
      SayClues(game, s, {Direction::Across, Direction::Down});
    } else if (typed == "G" || typed == "GRID") {
      SayGrid(game, s);
    } else if (typed == "S" || typed == "STATUS") {
      SayStatus(game, s);
    } else if (typed == "?" || typed == "H" || typed == "HELP") {
      SayHelp(game);
    } else {
      Say(game, "Type ? and Enter for what you can do.");
    }
  }
}

}  // namespace zw::game
