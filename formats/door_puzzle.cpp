/*
 * Converts a published crossword to the door's word lists and back, and reads, writes and
 * diagnoses the door's text form. Toward the door, squares are reduced to one letter each,
 * numbered runs are paired with clues by start square, and the words built from both must survive
 * being written and read again. Toward a crossword, the words are laid on an empty grid, bars are
 * set, and the runs of that grid must then match the words. A problem that stops a conversion
 * becomes a refusal; a loss that leaves it playable becomes a warning on the same Outcome.
 */
#include "formats/door_puzzle.h"

#include <algorithm>

#include "formats/charset.h"
#include "puzzle/bars.h"
#include "puzzle/reader.h"

namespace zw::formats {
namespace {

using SquareNames = std::vector<std::pair<int, int>>;

std::string ClueName(int number, Direction direction) {
  return std::to_string(number) + " " + std::string(DirectionName(direction));
}

// "The title loses 2 characters to "?"", so the sysop knows what a caller will see.
void CountLost(size_t lost, const std::string& what, std::vector<std::string>& warnings) {
  if (lost == 0) return;
  warnings.push_back(what + " loses " + std::to_string(lost) + (lost == 1 ? " character" : " characters") +
                     " to \"?\"");
}

// Title and author: the door keeps 80 characters of each.
std::string DoorLine(std::string_view utf8, std::string_view what, std::vector<std::string>& warnings) {
  size_t lost = 0;
  std::string text = ToDoorText(utf8, lost);
  CountLost(lost, "The " + std::string(what), warnings);
  // Measured after the conversion, when one byte is one character of code page 437. Measuring the
  // UTF-8 would count an accented letter twice and cut too early.
  if (text.size() > kTitleLength) {
    text = CutAtWord(text, kTitleLength);
    warnings.push_back("The " + std::string(what) + " is cut to " + std::to_string(kTitleLength) + " characters");
  }
  return text;
}

}  // namespace

std::string CutAtWord(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // The search may start at limit itself: a blank there means the first limit characters end on a
  // whole word. For "one two three" and 8 it finds the blank at 7 and keeps "one two".
  size_t cut = text.rfind(' ', limit);
  // A blank at 0 counts as none, since cutting there would leave nothing. The loop below handles a
  // run of blanks, where rfind stops at the last one and the earlier ones would stay at the end.
  std::string_view kept = text.substr(0, cut == std::string_view::npos || cut == 0 ? limit : cut);
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  return std::string(kept);
}

Outcome<puzzle::Puzzle> ToDoorPuzzle(const Crossword& crossword) {
  const int width = crossword.Width, height = crossword.Height;
  // The count of squares must match the stated size before at() is used on them. The cast makes
  // the product a size_t, so large sizes do not overflow an int.
  if (width < 1 || height < 1 || crossword.Squares.size() != static_cast<size_t>(width) * height) {
    return Refuse<puzzle::Puzzle>("The puzzle has no squares");
  }
  if (width > puzzle::kMaxGrid || height > puzzle::kMaxGrid) {
    return Refuse<puzzle::Puzzle>(SizeRefusal(width, height));
  }
  Outcome<puzzle::Puzzle> out;

  // Rows and columns count from 1 in the crossword and from 0 here. The size check above keeps the
  // indexes inside the array.
  char letters[puzzle::kMaxGrid][puzzle::kMaxGrid] = {};
  SquareNames missing, rebus, unplayable;
  int letterSquares = 0;
  for (int row = 1; row <= height; ++row) {
    for (int column = 1; column <= width; ++column) {
      const Square& square = crossword.at(column, row);
      if (square.Kind != Square::Letter) continue;
      ++letterSquares;
      // May be 0 for an empty or unusable solution. That 0 is stored below but never reaches an
      // answer, because a square on any of the three lists ends in a refusal before words are
      // built.
      char letter = AnswerLetter(DecodeUtf8(square.Solution));
      if (square.Solution.empty()) {
        // The order of the tests picks the message: an empty solution is missing, "ST" is a rebus,
        // and only a single visible character without a playable letter, such as "&", is
        // unplayable.
        missing.emplace_back(column, row);
      } else if (VisibleLength(square.Solution) > 1) {
        rebus.emplace_back(column, row);
      } else if (letter == 0) {
        unplayable.emplace_back(column, row);
      }
      letters[row - 1][column - 1] = letter;
    }
  }
  if (letterSquares == 0) return Refuse<puzzle::Puzzle>("The puzzle has no letter squares");
  // Must follow the test for no letter squares, or a grid of blocks would get this message with 0
  // equal to 0. A wholly unsolved puzzle gets one sentence instead of a list of all its squares.
  if (missing.size() == static_cast<size_t>(letterSquares)) {
    return Refuse<puzzle::Puzzle>("The puzzle comes without its solution");
  }
  if (!missing.empty()) return Refuse<puzzle::Puzzle>("No solution is given for squares " + SquareList(missing));
  if (!rebus.empty()) return Refuse<puzzle::Puzzle>(RebusRefusal(rebus));
  if (!unplayable.empty()) {
    return Refuse<puzzle::Puzzle>("Squares hold something other than a letter or digit: " + SquareList(unplayable));
  }

  std::vector<Slot> slots = NumberSlots(crossword);
  // Runs parallel to slots: clueOf[i] is the clue of slots[i], null until one is found. The
  // pointers lead into crossword.Clues, which stays unchanged during the call.
  std::vector<const Clue*> clueOf(slots.size(), nullptr);
  for (const Clue& clue : crossword.Clues) {
    std::string name = ClueName(clue.Number, clue.Direction);
    if (clue.Column == 0) return Refuse<puzzle::Puzzle>("Clue " + name + " is tied to no square of the grid");
    // Direction and start square decide the match, not the number, so a publisher's own numbering
    // does no harm. The number serves only to name the clue in messages.
    auto slot = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) {
      return s.Direction == clue.Direction && s.Column == clue.Column && s.Row == clue.Row;
    });
    if (slot == slots.end()) return Refuse<puzzle::Puzzle>("Clue " + name + " has no word in the grid");
    // Length 0 means the source gave none, and the grid's length stands. Otherwise the two must
    // agree: a clue for 4 squares on the 3 of CAT is refused.
    if (clue.Length != 0 && clue.Length != slot->Length) {
      return Refuse<puzzle::Puzzle>("Clue " + name + " covers " + std::to_string(clue.Length) +
                                    " squares, but the grid's word has " + std::to_string(slot->Length));
    }
    // A reference into clueOf, so the assignment below fills the slot's entry. The first clue
    // wins; later ones for the same word only add a warning.
    const Clue*& taken = clueOf[slot - slots.begin()];
    if (taken) {
      out.Warnings.push_back("A second clue for " + name + " is left out");
      continue;
    }
    taken = &clue;
  }

  puzzle::Puzzle door;
  door.Columns = static_cast<int16_t>(width);
  door.Rows = static_cast<int16_t>(height);
  std::vector<bool> covered(static_cast<size_t>(width) * height, false);
  for (size_t i = 0; i < slots.size(); ++i) {
    const Slot& slot = slots[i];
    if (!clueOf[i]) {
      return Refuse<puzzle::Puzzle>("No clue for " + ClueName(slot.Number, slot.Direction) + " (the word at " +
                                    SquareName(slot.Column, slot.Row) + ")");
    }
    // Warnings use the published number when there is one, so the sysop can find the clue in the
    // source, and the grid's own number when it is 0.
    std::string name = ClueName(clueOf[i]->Number != 0 ? clueOf[i]->Number : slot.Number, slot.Direction);
    size_t lost = 0;
    std::string clue = ToDoorText(clueOf[i]->Text, lost);
    // Tested after the conversion, which can empty a text that was not empty before: one made only
    // of control characters leaves nothing, while an emoji leaves "?" and passes.
    if (clue.empty()) return Refuse<puzzle::Puzzle>("The clue for " + name + " is empty");
    CountLost(lost, "Clue " + name, out.Warnings);
    if (clue.size() > puzzle::kClueLength) {
      clue = CutAtWord(clue, puzzle::kClueLength);
      out.Warnings.push_back("Clue " + name + " is cut to " + std::to_string(puzzle::kClueLength) + " characters");
    }
    bool across = slot.Direction == Direction::Across;
    puzzle::PuzzleWord word;
    word.Column = static_cast<uint8_t>(slot.Column);
    word.Row = static_cast<uint8_t>(slot.Row);
    for (int k = 0; k < slot.Length; ++k) {
      // Only one coordinate moves with k. For 2 Down at 3,1 with length 3 the squares are 3,1, 3,2
      // and 3,3, read from letters[0][2], [1][2] and [2][2].
      int column = slot.Column + (across ? k : 0), row = slot.Row + (across ? 0 : k);
      word.Answer += letters[row - 1][column - 1];
      covered[(row - 1) * width + (column - 1)] = true;
    }
    word.Clue = std::move(clue);
    (across ? door.Across : door.Down).Insert(std::move(word));
  }
  // The door stores words, not squares, so a letter outside all slots would vanish without a
  // trace. The covered marks set above find such squares for the warning.
  SquareNames alone;
  for (int row = 1; row <= height; ++row) {
    for (int column = 1; column <= width; ++column) {
      if (crossword.IsLetter(column, row) && !covered[(row - 1) * width + (column - 1)]) {
        alone.emplace_back(column, row);
      }
    }
  }
  if (!alone.empty()) out.Warnings.push_back("Squares in no word become blocks: " + SquareList(alone));
  // The door's format has no place for an empty list of words.
  if (door.Across.empty() || door.Down.empty()) {
    return Refuse<puzzle::Puzzle>("The door needs at least one Across and one Down word", out.Warnings);
  }
  door.Title = DoorLine(crossword.Title, "title", out.Warnings);
  door.Author = DoorLine(crossword.Author, "author", out.Warnings);

  // What is stored must be what the game plays: its reader takes the text
  // back with the same words and clues.
  std::string text = WriteDoorPuzzle(door);
  // Parsing without an error is not enough: writing the parsed puzzle again must give the same
  // text, which also catches a word or clue the reader took differently.
  Outcome<puzzle::Puzzle> read = ReadDoorPuzzle(text);
  if (!read.ok() || WriteDoorPuzzle(read.Value) != text) {
    return Refuse<puzzle::Puzzle>("The converted puzzle does not read back: " + read.Refusal, out.Warnings);
  }
  out.Value = std::move(door);
  return out;
}

Outcome<Crossword> FromDoorPuzzle(const puzzle::Puzzle& door) {
  const int width = door.Columns, height = door.Rows;
  if (width < 1 || height < 1 || width > puzzle::kMaxGrid || height > puzzle::kMaxGrid) {
    return Refuse<Crossword>(SizeRefusal(width, height));
  }
  Outcome<Crossword> out;
  Crossword& crossword = out.Value;
  crossword.Width = width;
  crossword.Height = height;
  crossword.Squares.assign(static_cast<size_t>(width) * height, Square{});
  crossword.Title = Cp437ToUtf8(door.Title);
  crossword.Author = Cp437ToUtf8(door.Author);

  for (bool across : {true, false}) {
    for (const puzzle::PuzzleWord& word : across ? door.Across : door.Down) {
      std::string name = SquareName(word.Column, word.Row) + (across ? " Across" : " Down");
      for (size_t k = 0; k < word.Answer.size(); ++k) {
        int column = word.Column + (across ? static_cast<int>(k) : 0);
        int row = word.Row + (across ? 0 : static_cast<int>(k));
        // The game's reader can accept a word longer than the header's grid allows, such as
        // CATCHES at 1,1 in 6 columns, so the bounds are tested for each letter before at() is
        // called.
        if (column < 1 || row < 1 || column > width || row > height) {
          return Refuse<Crossword>("The word at " + name + " runs off the grid");
        }
        char letter = AnswerLetter(std::u32string(1, static_cast<unsigned char>(word.Answer[k])));
        // The byte is in code page 437 but is handed to AnswerLetter as a Unicode code point. From
        // 0x80 up the two differ: 0xE9 is a theta in one and é in the other, and é would come back
        // as E.
        if (letter == 0 || static_cast<unsigned char>(word.Answer[k]) >= 0x80) {
          return Refuse<Crossword>("The answer at " + name + " holds something other than a letter or digit");
        }
        Square& square = crossword.at(column, row);
        // A square already laid must hold the same letter. Words of one direction that overlap on
        // equal letters pass here and are caught by the run checks further down.
        if (square.Kind == Square::Letter && square.Solution[0] != letter) {
          return Refuse<Crossword>("The words crossing at " + SquareName(column, row) + " disagree");
        }
        square.Kind = Square::Letter;
        square.Solution = std::string(1, letter);
      }
    }
  }

  // Bars have to be set before NumberSlots runs, since they divide neighbouring words: CAT at 1,1
  // and DOG at 4,1 would otherwise be one run of six letters.
  const puzzle::Bars bars = puzzle::FindBars(door);
  for (int row = 1; row <= height; ++row) {
    for (int column = 1; column <= width; ++column) {
      if (bars.Right(column, row)) crossword.BarRight(column, row);
      if (bars.Below(column, row)) crossword.BarBelow(column, row);
    }
  }

  size_t matched = 0;
  for (const Slot& slot : NumberSlots(crossword)) {
    bool across = slot.Direction == Direction::Across;
    const puzzle::PuzzleWord* word = (across ? door.Across : door.Down).Find(slot.Column, slot.Row);
    // Proves that each run is a word. With down words CA at 1,1 and AB at 1,2 the run is CAB, but
    // Find gives CA, two letters against three.
    if (!word || word->Answer.size() != static_cast<size_t>(slot.Length)) {
      std::string run;
      for (int k = 0; k < slot.Length; ++k) {
        run += crossword.at(slot.Column + (across ? k : 0), slot.Row + (across ? 0 : k)).Solution;
      }
      return Refuse<Crossword>("The letters at " + SquareName(slot.Column, slot.Row) + (across ? " Across" : " Down") +
                               " (" + run + ") are not one of the puzzle's words");
    }
    ++matched;
    crossword.Clues.push_back(
        {slot.Direction, slot.Number, slot.Column, slot.Row, Cp437ToUtf8(word->Clue), slot.Length});
  }
  size_t words = 0;
  for (bool across : {true, false}) {
    for (const puzzle::PuzzleWord& word : across ? door.Across : door.Down) {
      // NumberSlots yields no one-letter runs, so such words stay out of the count compared with
      // matched. Only those with a clue get a warning, as only they lose text.
      if (word.Answer.size() >= 2) {
        ++words;
      } else if (!word.Clue.empty()) {
        out.Warnings.push_back("The one-letter word at " + SquareName(word.Column, word.Row) +
                               (across ? " Across" : " Down") + " is left out with its clue");
      }
    }
  }
  // Proves the other way round, that each longer word is a run. Down words CAB at 1,1 and AB at
  // 1,2 plus CA across give two runs but three words.
  if (matched != words) return Refuse<Crossword>("Some of the puzzle's words overlap, which other formats cannot hold");
  return out;
}

std::string WhyNoDoorPuzzle(std::string_view bytes) {
  text::TextLines lines(bytes);
  puzzle::PuzzleParser parser(lines);
  const puzzle::Header& h = parser.header();
  auto size = [](int line, int value, const char* what) {
    return "line " + std::to_string(line) + " gives " + std::to_string(value) + " " + what +
           "; a door puzzle has 1 to 20";
  };
  // Columns and rows come first because the entries below are judged against them. Text that is no
  // puzzle at all usually ends here, with 0 columns.
  if (h.Columns < 1 || h.Columns > puzzle::kMaxGrid) return size(puzzle::kColumnsLine, h.Columns, "columns");
  if (h.Rows < 1 || h.Rows > puzzle::kMaxGrid) return size(puzzle::kRowsLine, h.Rows, "rows");
  puzzle::LetterMap letters;
  // Stops at the first fault. The order matters: the start must lie in the grid and the word must
  // fit before the letter map is asked about its squares.
  while (std::optional<puzzle::Entry> e = parser.Next()) {
    const puzzle::Position& p = e->Position;
    const std::string at = "line " + std::to_string(e->Line) + ": ";
    const std::string word = "the word at " + SquareName(p.Column, p.Row);
    if (p.Column < 1 || p.Row < 1 || p.Answer.empty()) return at + "no \"column,row answer\" where a word belongs";
    if (p.Column > h.Columns || p.Row > h.Rows) {
      return at + word + " starts outside the " + std::to_string(h.Columns) + " by " + std::to_string(h.Rows) + " grid";
    }
    if (!puzzle::FitsGrid(p, e->Direction)) return at + word + " runs past the grid";
    if (e->Clue.empty()) return "line " + std::to_string(e->Line + 1) + ": " + word + " has no clue";
    if (e->Status == puzzle::Status::Bad) {
      return "line " + std::to_string(e->statusLine()) + ": the line after a clue is neither empty nor \"*\"";
    }
    if (!letters.Fits(p, e->Direction)) {
      return at + word +
             (e->Direction == puzzle::Direction::Across ? " shares a square with an across word before it"
                                                        : " crosses a word before it on another letter");
    }
    // Laid only after passing the checks, so later words are compared with accepted ones alone.
    letters.Lay(p, e->Direction);
  }
  return {};
}

Outcome<puzzle::Puzzle> ReadDoorPuzzle(std::string_view bytes) {
  text::TextLines lines(bytes);
  puzzle::ReadResult result = puzzle::ParsePuzzle(lines);
  if (result.Error != puzzle::PuzzleError::None) {
    return Refuse<puzzle::Puzzle>(std::string(puzzle::PuzzleErrorMessage(result.Error)));
  }
  Outcome<puzzle::Puzzle> out;
  out.Value = std::move(result.Puzzle);
  return out;
}

std::string WriteDoorPuzzle(const puzzle::Puzzle& puzzle) { return puzzle::FormatPuzzle(puzzle); }

}  // namespace zw::formats
