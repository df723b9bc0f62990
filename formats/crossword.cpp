#include "formats/crossword.h"

#include "formats/charset.h"

namespace zw::formats {

std::vector<Slot> NumberSlots(const Crossword& crossword) {
  std::vector<Slot> slots;
  int number = 0;
  for (int row = 1; row <= crossword.Height; ++row) {
    for (int column = 1; column <= crossword.Width; ++column) {
      if (!crossword.IsLetter(column, row)) continue;
      bool across = !crossword.IsLetter(column - 1, row) && crossword.IsLetter(column + 1, row);
      bool down = !crossword.IsLetter(column, row - 1) && crossword.IsLetter(column, row + 1);
      if (!across && !down) continue;
      ++number;
      auto run = [&](int dc, int dr) {
        int length = 0;
        while (crossword.IsLetter(column + dc * length, row + dr * length)) ++length;
        return length;
      };
      if (across) slots.push_back({number, Direction::Across, column, row, run(1, 0)});
      if (down) slots.push_back({number, Direction::Down, column, row, run(0, 1)});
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

std::string OtherKindRefusal(std::string_view format, std::string_view kind) {
  std::string name = ToDoorText(kind).substr(0, 30);
  bool vowel = !name.empty() && std::string_view("aeiouAEIOU").find(name[0]) != std::string_view::npos;
  return "This " + std::string(format) + " file holds " + (vowel ? "an " : "a ") + name + " puzzle, not a crossword";
}

std::string RebusRefusal(const std::vector<std::pair<int, int>>& squares) {
  return "Rebus squares cannot be played here: " + SquareList(squares);
}

std::string_view DirectionName(Direction direction) { return direction == Direction::Across ? "Across" : "Down"; }

}  // namespace zw::formats
