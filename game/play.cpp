/*
 * Plays a puzzle on the full screen: draws the grid with an options panel beside it, then turns
 * keys into moves between words, answers and jumps to a number. PlayState carries the visit: the
 * direction and index of the current word, the clue numbers if the session has them, and the bars.
 * A move repaints the old word normally, changes the state, then highlights the new word, and that
 * order has to be kept. Answers are judged by RefuseAnswer and ScoreAnswer; the code here shows
 * the outcome. The parsing and lookup of word names need no screen.
 */
#include "game/play.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "door/console.h"
#include "door/door.h"
#include "door/wait.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/positions.h"
#include "text/case.h"
#include "text/lines.h"
#include "text/number.h"

namespace zw::game {

using door::Door;

namespace {


// Each bar is a single character, as it replaces either the separator after a square or the second
// character of a square.
constexpr char kBarBeside = '\xBA', kBarBelow = '\xDC';

// What a square shows beside its letter: its number, and bars where a word ends against another.
struct CellLook {
  int Number = 0;
  bool BarBelow = false;
  bool BarRight = false;
};

// Blocks and squares only unsolved down words cover look alike: a bar
// beside one would give it away.
bool Shown(uint8_t value) { return value != puzzle::kBlock && value != puzzle::kDownOnly; }

// Without numbering or bars the look keeps its defaults. A neighbour is read only after Bars has
// reported a bar towards it, and the bar is kept only if both squares are shown.
CellLook LookOf(const puzzle::Grid& grid, const Numbering* numbering, const puzzle::Bars* bars, int column, int row) {
  CellLook look;
  if (numbering) look.Number = numbering->at(column, row);
  if (bars && Shown(grid.at(column, row))) {
    look.BarRight = bars->Right(column, row) && Shown(grid.at(column + 1, row));
    look.BarBelow = bars->Below(column, row) && Shown(grid.at(column, row + 1));
  }
  return look;
}

// An open square that starts a word shows its number where the two
// characters hold it; a bar under a square takes its second one.
void PrintCell(Game& game, uint8_t value, bool highlighted, const CellLook& look = {}) {
  Door& d = game.Door;
  if (value == puzzle::kOpen) {
    highlighted ? door::SetColours(d, colour::kHighlight, colour::kHighlightBack)
                : door::SetColours(d, colour::kOpenCell, colour::kOpenCellBack);
    // Number 7 gives "7_", 12 gives "12", and no number or one from 100 up gives "__".
    std::string shown = look.Number > 0 && look.Number < 100 ? std::to_string(look.Number) : "__";
    if (shown.size() == 1) shown += '_';
    // With a bar below there is room for one character, so 7 keeps its digit while 12 becomes "_"
    // and the bar; a lone "1" would read as another number.
    if (look.BarBelow) shown = std::string(1, look.Number > 0 && look.Number < 10 ? shown[0] : '_') + kBarBelow;
    door::PrintText(d, shown);
  } else if (value >= 'A' && value <= 'Z') {
    highlighted ? door::SetColours(d, colour::kHighlight, colour::kHighlightBack)
                : door::SetColours(d, colour::kLetterCell, colour::kLetterCellBack);
    door::PrintText(d, std::string(1, static_cast<char>(value)) + (look.BarBelow ? kBarBelow : ' '));
  } else {
    // Blocks and hidden down squares both end up here and print the same two blanks, so the grid
    // does not reveal where an unsolved down word runs.
    door::SetColours(d, colour::kGridLine, colour::kScreenBack);
    door::PrintText(d, "  ");
  }
  // The separator goes back to the grid colours even in a highlighted word. With it a square is
  // three characters wide, which PaintWord and the borders rely on.
  door::SetColours(d, colour::kGridLine, colour::kScreenBack);
  door::PrintText(d, look.BarRight ? std::string(1, kBarBeside) : "\xB3");
}

void PaintWord(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction,
               bool highlighted, const Numbering* numbering, const puzzle::Bars* bars) {
  Door& d = game.Door;
  const int x = position::GridCellColumn(word.Column);
  for (size_t k = 0; k < word.Answer.size(); ++k) {
    // CellOf gives nothing for a letter that has no square, and painting stops there.
    std::optional<puzzle::Cell> cell = CellOf(word, direction, k);
    if (!cell) break;
    // A down word needs a cursor move for every letter. An across word needs just the first,
    // because PrintCell leaves the cursor at the start of the next square.
    if (direction == Direction::Down) {
      door::MoveCursor(d, x, position::GridCellRow(word.Row + static_cast<int>(k)));
    } else if (k == 0) {
      door::MoveCursor(d, x, position::GridCellRow(word.Row));
    }
    PrintCell(game, grid.at(cell->Column, cell->Row), highlighted,
              LookOf(grid, numbering, bars, cell->Column, cell->Row));
  }
}

void ShowGuesses(Game& game) {
  Door& d = game.Door;
  door::MoveCursor(d, position::kGuessesCountColumn, position::kGuessesRow);
  door::SetColour(d, colour::kGuessesLeft);
  // Padding to three characters wipes the old digits, as when 10 becomes 9.
  door::PrintText(d, text::PadLeft(game.CurrentPlayer.GuessesLeft, 3));
}

// A row of the panel, from its column to the end.
void ClearPanelRow(Game& game, int row) {
  door::MoveCursor(game.Door, position::kPanelColumn, row);
  door::ClearToEol(game.Door);
}

// A refusal on the message line, shown for 800 ms.
void Refuse(Game& game, int messageColour, const char* text) {
  Door& d = game.Door;
  door::SetColour(d, messageColour);
  door::PrintText(d, text);
  door::SetColour(d, colour::kPlayMessage);
  door::Delay(d, 800);
  ClearPanelRow(game, position::kMessageRow);
}

void DrawScreen(Game& game, const LoadedPuzzle& current, const Numbering* numbering, const puzzle::Bars* bars) {
  Door& d = game.Door;
  const puzzle::Puzzle& p = current.Puzzle;
  door::ClearScreen(d);
  door::MoveCursor(d, 1, 1);
  door::SetColours(d, colour::kGridLine, colour::kScreenBack);
  // The borders match the rows in width: with 3 columns, a corner, three pairs of lines, two
  // joints and the end corner make 10 characters, as do the left edge and three squares of 3.
  std::string top = "\xDA\xC4\xC4", bottom = "\xC0\xC4\xC4";
  for (int x = 2; x <= p.Columns; ++x) {
    top += "\xC2\xC4\xC4";
    bottom += "\xC1\xC4\xC4";
  }
  door::PrintLine(d, top + "\xBF");
  for (int r = 1; r <= p.Rows; ++r) {
    door::SetColours(d, colour::kGridLine, colour::kScreenBack);
    door::PrintText(d, "\xB3");
    for (int x = 1; x <= p.Columns; ++x) PrintCell(game, p.Grid.at(x, r), false, LookOf(p.Grid, numbering, bars, x, r));
    door::PrintLine(d, "");
  }
  door::SetColours(d, colour::kGridLine, colour::kScreenBack);
  door::PrintLine(d, bottom + "\xD9");

  struct Option {
    int Row;
    const char* Text;
  };
  static const Option kOptions[] = {
      {1, "Options"},
      {2, "-------"},
      {4, "(6) Next word"},
      {5, "(4) Previous word"},
      {6, "(A) ACROSS words"},
      {7, "(D) DOWN words"},
      {position::kEnterAnswerRow, "(E) Enter answer"},
      {13, "(Q) Quit"},
  };
  door::SetColour(d, colour::kPlayOptions);
  for (const Option& o : kOptions) {
    // Left out under the same condition that makes PlayPuzzle ignore the E key.
    if (o.Row == position::kEnterAnswerRow && current.AllSolved) continue;
    door::MoveCursor(d, position::kPanelColumn, o.Row);
    door::PrintText(d, o.Text);
  }
  if (numbering) {
    door::MoveCursor(d, position::kPanelColumn, position::kGoToRow);
    door::PrintText(d, "(G) Go to number");
  }
  door::MoveCursor(d, position::kPanelColumn, position::kGuessesRow);
  door::SetColour(d, colour::kGuessesLabel);
  door::PrintText(d, "Guesses left: ");
  ShowGuesses(game);
  door::SetColour(d, colour::kPlayTitle);
  // A title of 10 characters starts 5 columns left of the centre; one too long for that starts at
  // column 1.
  int titleColumn = position::kCentreColumn - static_cast<int>(p.Title.size()) / 2;
  door::MoveCursor(d, titleColumn < 1 ? 1 : titleColumn, position::kPuzzleTitleRow);
  door::PrintText(d, p.Title);
}

// State of one visit. PlayPuzzle fills the first three members by position, so their order
// matters. Current is a reference, and solved words and letters go straight into the caller's
// puzzle.
struct PlayState {
  LoadedPuzzle& Current;
  std::optional<Numbering> Numbers;  // NUMBERS YES
  puzzle::Bars Bars;
  Direction Mode = Direction::Across;
  // Counts within the list that Mode selects. It stays 0 when that list is empty, so users compare
  // it with the count before taking a word.
  int Index = 0;

  const Numbering* numbering() const { return Numbers ? &*Numbers : nullptr; }
};

// The state is const but the list is not, because Current refers to a puzzle outside it;
// EnterAnswer needs the word writable.
puzzle::WordList& ListOf(const PlayState& s, Direction direction) { return s.Current.Puzzle.words(direction); }

void Normal(Game& game, const PlayState& s) {
  puzzle::WordList& list = ListOf(s, s.Mode);
  if (s.Index < static_cast<int>(list.count())) {
    DrawWordNormal(game, s.Current.Puzzle.Grid, list.at(static_cast<size_t>(s.Index)), s.Mode, s.numbering(), &s.Bars);
  }
}

void Highlight(Game& game, const PlayState& s) {
  puzzle::WordList& list = ListOf(s, s.Mode);
  if (s.Index < static_cast<int>(list.count())) {
    DrawWordHighlighted(game, s.Current.Puzzle.Grid, list.at(static_cast<size_t>(s.Index)), s.Mode, s.numbering(),
                        &s.Bars);
  }
}

// Switches to a list, keeping the index when the new list is long enough.
void SwitchTo(Game& game, PlayState& s, Direction mode) {
  // Has to run before Mode changes, or the old word would stay highlighted.
  Normal(game, s);
  s.Mode = mode;
  // Index 4 falls back to 0 in a list of 3 words. For an empty list it also becomes 0, and
  // Highlight then draws nothing.
  if (s.Index > static_cast<int>(ListOf(s, mode).count()) - 1) s.Index = 0;
  Highlight(game, s);
}

void Step(Game& game, PlayState& s, int by) {
  int count = static_cast<int>(ListOf(s, s.Mode).count());
  if (count == 0) return;
  Normal(game, s);
  // Adding count before the remainder keeps a step back from going negative: from index 0 of 5
  // words, -1 gives 4.
  s.Index = (s.Index + by + count) % count;
  Highlight(game, s);
}

// The bars beside and above squares just revealed: the separator to their
// left, and the square above them, which the word's own painting leaves.
void ShowBarsAround(Game& game, const PlayState& s, const std::vector<puzzle::Cell>& revealed) {
  Door& d = game.Door;
  const puzzle::Grid& grid = s.Current.Puzzle.Grid;
  // A neighbour revealed by the same answer is skipped, since painting the word has already drawn
  // it with its bars.
  auto revealedAt = [&revealed](int column, int row) {
    return std::find(revealed.begin(), revealed.end(), puzzle::Cell{column, row}) != revealed.end();
  };
  for (const puzzle::Cell& cell : revealed) {
    const int c = cell.Column, r = cell.Row;
    if (c > 1 && s.Bars.Right(c - 1, r) && Shown(grid.at(c - 1, r)) && !revealedAt(c - 1, r)) {
      door::MoveCursor(d, position::GridCellColumn(c) - 1, position::GridCellRow(r));  // the separator left of it
      door::SetColours(d, colour::kGridLine, colour::kScreenBack);
      door::PrintText(d, std::string(1, kBarBeside));
    }
    if (r > 1 && s.Bars.Below(c, r - 1) && Shown(grid.at(c, r - 1)) && !revealedAt(c, r - 1)) {
      door::MoveCursor(d, position::GridCellColumn(c), position::GridCellRow(r - 1));
      // Printed whole, because the bar takes the square's second character and the first has to be
      // kept. It is not highlighted, as the square above is not part of this painting.
      PrintCell(game, grid.at(c, r - 1), false, LookOf(grid, s.numbering(), &s.Bars, c, r - 1));
    }
  }
}

void EnterAnswer(Game& game, PlayState& s) {
  Door& d = game.Door;
  puzzle::WordList& list = ListOf(s, s.Mode);
  // An empty list has no word to answer.
  if (s.Index >= static_cast<int>(list.count())) return;
  puzzle::PuzzleWord& word = list.at(static_cast<size_t>(s.Index));
  PlayerRecord& player = game.CurrentPlayer;
  door::MoveCursor(d, position::kPanelColumn, position::kMessageRow);
  door::SetColour(d, colour::kPlayMessage);
  // Checked before anything is asked, so a refused caller types nothing and ScoreAnswer never
  // runs. The cursor is already on the message line, where Refuse prints.
  switch (RefuseAnswer(s.Current.Puzzle.Author, game.CallerName, word, player.GuessesLeft)) {
    case Refusal::OwnPuzzle: Refuse(game, colour::kAnswerRefused, "Your puzzle!"); return;
    case Refusal::AlreadyAnswered: Refuse(game, colour::kAnswerRefused, "Already answered!"); return;
    case Refusal::NoGuessesLeft: Refuse(game, colour::kNoGuessesLeft, "No guesses left"); return;
    case Refusal::None: break;
  }
  door::PrintText(d, "Your answer: ");
  door::MoveCursor(d, position::kPanelColumn, position::kAnswerRow);
  const std::string typed = door::InputLine(d, text::TypedKeys::kAsciiAccentsOthersAsPoint);
  // Squares only down words covered are hidden until answered: a bar against them shows once they are.
  std::vector<puzzle::Cell> hidden;
  // Collected before ScoreAnswer runs, because a right answer puts letters in these squares and
  // afterwards nothing tells which ones were hidden.
  for (size_t k = 0; k < word.Answer.size(); ++k) {
    std::optional<puzzle::Cell> cell = CellOf(word, s.Mode, k);
    if (cell && s.Current.Puzzle.Grid.at(cell->Column, cell->Row) == puzzle::kDownOnly) hidden.push_back(*cell);
  }
  switch (ScoreAnswer(s.Current.Puzzle, word, s.Mode, typed, game.Settings.CountAllGuesses, player).Verdict) {
    case Verdict::Empty: ClearPanelRow(game, position::kMessageRow); break;
    case Verdict::Wrong:
      ClearPanelRow(game, position::kAnswerRow);
      ClearPanelRow(game, position::kMessageRow);
      door::SetColour(d, colour::kWrongAnswer);
      door::PrintText(d, "That is incorrect.");
      door::Delay(d, 700);
      break;
    case Verdict::Right:
      ClearPanelRow(game, position::kAnswerRow);
      ClearPanelRow(game, position::kMessageRow);
      door::SetColour(d, colour::kRightAnswer);
      door::PrintText(d, "Correct!");
      // Painted after scoring, so that it takes the new letters from the grid.
      DrawWordHighlighted(game, s.Current.Puzzle.Grid, word, s.Mode, s.numbering(), &s.Bars);
      ShowBarsAround(game, s, hidden);
      door::Delay(d, 800);
      break;
  }
  // Redrawn whatever the verdict, since ScoreAnswer was given the player's record and decides what
  // the answer costs.
  ShowGuesses(game);
  door::SetColour(d, colour::kPlayMessage);
  ClearPanelRow(game, position::kMessageRow);
}

// G: the word the caller names by its number, in the direction named, else
// in the current one first.
void GoToNumber(Game& game, PlayState& s) {
  Door& d = game.Door;
  door::MoveCursor(d, position::kPanelColumn, position::kMessageRow);
  door::SetColour(d, colour::kPlayMessage);
  door::PrintText(d, "Go to (41A, 7D): ");
  door::MoveCursor(d, position::kPanelColumn, position::kAnswerRow);
  const std::string typed = door::InputLine(d);
  ClearPanelRow(game, position::kAnswerRow);
  ClearPanelRow(game, position::kMessageRow);
  std::optional<WordName> name = ParseWordName(typed);
  if (!name) {
    // A blank line cancels quietly; other text that is not a word name gets the message.
    if (!text::TrimSpace(typed).empty()) {
      door::MoveCursor(d, position::kPanelColumn, position::kMessageRow);
      Refuse(game, colour::kWrongAnswer, "No such word");
    }
    return;
  }
  if (std::optional<std::pair<Direction, size_t>> word = FindNamedWord(s.Numbers->Words, *name, s.Mode)) {
    // The old word is repainted while Mode and Index still point to it.
    Normal(game, s);
    s.Mode = word->first;
    s.Index = static_cast<int>(word->second);
    Highlight(game, s);
    return;
  }
  door::MoveCursor(d, position::kPanelColumn, position::kMessageRow);
  Refuse(game, colour::kWrongAnswer, "No such word");
}

}  // namespace

// Fills a table of squares from the clue numbers, so that a square's number can be looked up while
// painting. Down words come second, so where two words start in one square the down word's entry
// is the one that stays.
Numbering::Numbering(const puzzle::Puzzle& puzzle) : Words(puzzle::NumberClues(puzzle)) {
  for (Direction direction : {Direction::Across, Direction::Down}) {
    const puzzle::WordList& list = puzzle.words(direction);
    for (size_t i = 0; i < list.count(); ++i) {
      const puzzle::PuzzleWord& w = list.at(i);
      if (puzzle::Grid::Inside(w.Column, w.Row)) {
        // Rows follow one another, kMaxGrid entries each: column 3 of row 2 is entry kMaxGrid + 2.
        // A word starting outside the grid has no entry, which the check above ensures. Numbers
        // are in the same order as the word list.
        Squares_[static_cast<size_t>((w.Row - 1) * puzzle::kMaxGrid + w.Column - 1)] = Words.of(direction)[i];
      }
    }
  }
}

// Drops "Clue = " when the line would be too wide, which saves 7 characters: "41A Clue = " becomes
// "41A ". The clue itself is not cut, so a very long one can still exceed the width.
std::string NumberedClueLine(int number, Direction direction, std::string_view clue) {
  const std::string label = std::to_string(number) + (direction == Direction::Across ? "A" : "D");
  std::string line = label + " Clue = " + std::string(clue);
  return line.size() <= position::kClueLineWidth ? line : label + " " + std::string(clue);
}

// Takes a number and an optional direction: "41", "7d" and "7 Down" are names, while "d7" and "2
// sideways" are not. Whether such a word exists is for FindNamedWord to tell.
std::optional<WordName> ParseWordName(std::string_view typed) {
  std::string_view text = text::TrimSpace(typed);
  size_t digits = 0;
  while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // A fifth digit refuses the name instead of being dropped, and the limit of four keeps stoi
  // within range.
  if (digits == 0 || (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')) return std::nullopt;
  WordName name;
  name.Number = std::stoi(std::string(text.substr(0, digits)));
  const std::string rest = text::UpperCase(text::TrimSpace(text.substr(digits)));
  // Without a direction, Along stays unset and FindNamedWord tries both.
  if (rest.empty()) return name;
  for (auto [word, along] : {std::pair{std::string_view("ACROSS"), Direction::Across},
                             std::pair{std::string_view("DOWN"), Direction::Down}}) {
    // Any beginning of the word will do, so D, DO and DOWN all mean down. The two words start with
    // different letters, so a beginning cannot fit both.
    if (rest.size() <= word.size() && word.compare(0, rest.size(), rest) == 0) {
      name.Along = along;
      return name;
    }
  }
  return std::nullopt;
}

// Returns the direction and the position in that word list, not the clue number. A named direction
// is the only one tried; otherwise "2" with across current finds 2 Down if there is no 2 Across.
std::optional<std::pair<Direction, size_t>> FindNamedWord(const puzzle::ClueNumbers& numbers, const WordName& name,
                                                          Direction current) {
  const Direction other = current == Direction::Across ? Direction::Down : Direction::Across;
  for (Direction along : name.Along ? std::vector<Direction>{*name.Along} : std::vector<Direction>{current, other}) {
    if (std::optional<size_t> index = puzzle::FindNumbered(numbers, along, name.Number))
      return std::pair{along, *index};
  }
  return std::nullopt;
}

void DrawWordNormal(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction,
                    const Numbering* numbering, const puzzle::Bars* bars) {
  PaintWord(game, grid, word, direction, false, numbering, bars);
  door::SetColours(game.Door, colour::kClue, colour::kScreenBack);
  door::MoveCursor(game.Door, 1, position::kClueRow);
  // DrawWordHighlighted prints its clue without clearing the row, so this is what removes the rest
  // of a longer clue before the next one.
  door::ClearToEol(game.Door);
}

void DrawWordHighlighted(Game& game, const puzzle::Grid& grid, const puzzle::PuzzleWord& word, Direction direction,
                         const Numbering* numbering, const puzzle::Bars* bars) {
  PaintWord(game, grid, word, direction, true, numbering, bars);
  door::MoveCursor(game.Door, 1, position::kClueRow);
  door::SetColours(game.Door, colour::kClue, colour::kScreenBack);
  // A word that starts outside the grid has no square to look up; it gets 0 and its clue appears
  // without a label.
  const int number = numbering && puzzle::Grid::Inside(word.Column, word.Row) ? numbering->at(word.Column, word.Row)
                                                                              : 0;
  door::PrintText(game.Door, number > 0 ? NumberedClueLine(number, direction, word.Clue) : "Clue = " + word.Clue);
}

void PlayPuzzle(Game& game, LoadedPuzzle& current) {
  Door& d = game.Door;
  PlayState s{current, std::nullopt, puzzle::FindBars(current.Puzzle)};
  // Whether Numbers is set decides three things together: the numbers in the squares, the G option
  // and the G key.
  if (d.Session.ClueNumbers) s.Numbers.emplace(current.Puzzle);
  DrawScreen(game, current, s.numbering(), &s.Bars);
  Highlight(game, s);
  for (;;) {
    // Upper case lets one case serve both e and E. Q is the only key that leaves the loop.
    uint8_t key = text::UpperCase(door::WaitKey(d));
    switch (key) {
      case ' ': SwitchTo(game, s, s.Mode == Direction::Across ? Direction::Down : Direction::Across); break;
      case 'A': SwitchTo(game, s, Direction::Across); break;
      case 'D': SwitchTo(game, s, Direction::Down); break;
      case '6':
      case door::kKeyRight:
      case door::kKeyDown: Step(game, s, 1); break;
      case '4':
      case door::kKeyLeft:
      case door::kKeyUp: Step(game, s, -1); break;
      case 'E':
        if (!current.AllSolved) EnterAnswer(game, s);
        break;
      case 'G':
        if (s.Numbers) GoToNumber(game, s);
        break;
      case 'Q':
        door::SetColours(d, colour::kPlainText, colour::kScreenBack);
        door::ClearScreen(d);
        door::PrintLine(d, "Returning to Zarnword Main menu...");
        return;
      default: break;
    }
  }
}

}  // namespace zw::game
