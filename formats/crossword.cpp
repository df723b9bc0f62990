/*
 * Finds the words of a crossword grid, ties clues to them and words the refusals for files that
 * cannot be used. Numbering rests on one question, whether a square runs on into the next: asked
 * backwards it finds where a word starts, asked forwards it measures the word. The slots found
 * that way are then matched to clues by start square and direction.
 */
#include "formats/crossword.h"

#include "formats/charset.h"

namespace zw::formats {

// A bar is stored on the later square, so only next is asked. IsLetter checks the bounds before
// at() is reached, which lets NumberSlots pass column or row 0.
bool Crossword::Joins(int column, int row, formats::Direction direction) const {
  const bool across = direction == Direction::Across;
  const int nextColumn = across ? column + 1 : column, nextRow = across ? row : row + 1;
  if (!IsLetter(column, row) || !IsLetter(nextColumn, nextRow)) return false;
  const Square& next = at(nextColumn, nextRow);
  return across ? !next.BarLeft : !next.BarTop;
}

bool Crossword::HasBars() const {
  for (int row = 1; row <= Height; ++row) {
    for (int column = 1; column <= Width; ++column) {
      const Square& s = at(column, row);
      // A bar beside a block or on the grid's outer edge divides no word and does not count.
      if ((s.BarLeft && IsLetter(column - 1, row) && IsLetter(column, row)) ||
          (s.BarTop && IsLetter(column, row - 1) && IsLetter(column, row))) {
        return true;
      }
    }
  }
  return false;
}

std::vector<Slot> NumberSlots(const Crossword& crossword) {
  std::vector<Slot> slots;
  int number = 0;
  for (int row = 1; row <= crossword.Height; ++row) {
    for (int column = 1; column <= crossword.Width; ++column) {
      if (!crossword.IsLetter(column, row)) continue;
      bool across = !crossword.Joins(column - 1, row, Direction::Across) &&
                    crossword.Joins(column, row, Direction::Across);
      bool down = !crossword.Joins(column, row - 1, Direction::Down) && crossword.Joins(column, row, Direction::Down);
      if (!across && !down) continue;
      ++number;
      // For TOP from 1,1 the squares in columns 1 and 2 join on and the one in column 3 does not,
      // so length ends at 3.
      auto run = [&](Direction direction) {
        const int dc = direction == Direction::Across ? 1 : 0, dr = 1 - dc;
        int length = 1;
        while (crossword.Joins(column + dc * (length - 1), row + dr * (length - 1), direction)) ++length;
        return length;
      };
      if (across) slots.push_back({number, Direction::Across, column, row, run(Direction::Across)});
      // Shares its number with the across word when both start here, as 1 Across and 1 Down do.
      if (down) slots.push_back({number, Direction::Down, column, row, run(Direction::Down)});
    }
  }
  return slots;
}

Outcome<std::vector<const Clue*>> ClueForEachSlot(const Crossword& crossword, const std::vector<Slot>& slots) {
  Outcome<std::vector<const Clue*>> out;
  for (const Slot& slot : slots) {
    const Clue* found = nullptr;
    for (const Clue& clue : crossword.Clues) {
      if (clue.Direction == slot.Direction && clue.Column == slot.Column && clue.Row == slot.Row) {
        found = &clue;
        break;
      }
    }
    if (!found) {
      return Refuse<std::vector<const Clue*>>("No clue for " + std::to_string(slot.Number) + " " +
                                              std::string(DirectionName(slot.Direction)));
    }
    // Points into crossword.Clues, so the result holds only while that vector lives and is not
    // changed. Entries keep the order of slots.
    out.Value.push_back(found);
  }
  return out;
}

std::string SquareName(int column, int row) { return std::to_string(column) + "," + std::to_string(row); }

std::string SquareList(const std::vector<std::pair<int, int>>& squares) {
  constexpr size_t kShown = 10;
  std::string out;
  size_t shown = squares.size() > kShown ? kShown : squares.size();
  for (size_t i = 0; i < shown; ++i) {
    // The last comma becomes "and" only when nothing follows; with 12 squares, ten are parted by
    // commas and "and 2 more" ends the line.
    if (i > 0) out += i + 1 == shown && shown == squares.size() ? " and " : ", ";
    out += SquareName(squares[i].first, squares[i].second);
  }
  if (shown < squares.size()) out += " and " + std::to_string(squares.size() - shown) + " more";
  return out;
}

std::string SizeRefusal(int width, int height) {
  return "The grid is " + std::to_string(width) + " by " + std::to_string(height) +
         " squares; the door plays at most 20 by 20";
}

std::string CountRefusal(std::string_view what, size_t count) {
  return "The file holds more " + std::string(what) + " than any crossword (" + std::to_string(count) + ")";
}

std::string OtherKindRefusal(std::string_view format, std::string_view kind) {
  // Converted before it is cut, so that 30 counts door bytes and cannot split a UTF-8 character.
  // The article is then chosen from the name as shown.
  std::string name = ToDoorText(kind).substr(0, 30);
  bool vowel = !name.empty() && std::string_view("aeiouAEIOU").find(name[0]) != std::string_view::npos;
  return "This " + std::string(format) + " file holds " + (vowel ? "an " : "a ") + name + " puzzle, not a crossword";
}

std::string RebusRefusal(const std::vector<std::pair<int, int>>& squares) {
  return "Rebus squares cannot be played here: " + SquareList(squares);
}

std::string_view DirectionName(Direction direction) { return direction == Direction::Across ? "Across" : "Down"; }

}  // namespace zw::formats
