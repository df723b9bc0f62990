/*
 * Lays words out by many random greedy tries and keeps the best one. LayOut drops the answers it
 * cannot use, puts the given letters on a board once, and then for each try copies that board,
 * orders the words anew and lets Try lay them one by one where BestPlace says. One generator runs
 * through all the tries, so adding, dropping or moving a single draw changes every later choice
 * for a seed. Words a try leaves out gain weight in the orders that follow. The winner is kept as
 * a list of places and laid once more at the end to find its bounds.
 */
#include "puzzle/layout.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace zw::puzzle {

// The state only steps by an odd constant, so it passes through all 2^64 values before repeating
// and any seed will do, 0 included. The mixing works on a copy. Overflow wraps, as unsigned
// arithmetic defines.
uint64_t LayoutRandom::Next() {
  uint64_t z = (State_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

namespace {

// Must be a byte that is no letter, since a square counts as taken when it differs from this.
constexpr char kFree = 0;

// Letters outside A to Z must stop here: the board uses letter - 'A' as an index into 26 lists
// without checking it.
bool Usable(const std::string& answer, int longest) {
  if (answer.size() < 2 || static_cast<int>(answer.size()) > longest) return false;
  return std::all_of(answer.begin(), answer.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// One attempt's grid: letters, and where each letter lies, so the squares a
// word may cross are found without a walk over the grid.
class Board {
 public:
  // Neither side may exceed kMaxGrid, the fixed size of the storage.
  Board(int columns, int rows) : Columns_(columns), Rows_(rows) { Cells_.fill(kFree); }

  int columns() const { return Columns_; }
  int rows() const { return Rows_; }
  bool Inside(int column, int row) const { return column >= 1 && row >= 1 && column <= Columns_ && row <= Rows_; }
  // Does no range check; where a square may lie outside the grid, ask HasLetter, which tests that
  // first.
  char at(int column, int row) const { return Cells_[Index(column, row)]; }
  bool HasLetter(int column, int row) const { return Inside(column, row) && at(column, row) != kFree; }
  bool empty() const { return Letters_ == 0; }
  const std::vector<int>& SquaresOf(char letter) const { return Squares_[static_cast<size_t>(letter - 'A')]; }

  // For free squares only: a second call for the same square would list it twice and count its
  // letter twice.
  void Set(int column, int row, char letter) {
    Cells_[Index(column, row)] = letter;
    Squares_[static_cast<size_t>(letter - 'A')].push_back(Index(column, row));
    ++Letters_;
    // The first letter sets all four edges. Their starting 0 is no real column or row and would
    // otherwise stay the minimum for good.
    Left_ = Letters_ == 1 ? column : std::min(Left_, column);
    Right_ = Letters_ == 1 ? column : std::max(Right_, column);
    Top_ = Letters_ == 1 ? row : std::min(Top_, row);
    Bottom_ = Letters_ == 1 ? row : std::max(Bottom_, row);
  }

  // The squares a word would take, with how many letters it crosses; -1
  // when it may not lie there.
  int Crossings(const std::string& word, int column, int row, Direction along) const {
    // The step along the word, 1,0 across and 0,1 down. Swapped, the same pair gives the squares
    // on either side of it.
    const int dc = along == Direction::Across ? 1 : 0, dr = 1 - dc;
    const int length = static_cast<int>(word.size());
    // The word is straight, so with both ends inside every square between them is too, and the
    // loop can read the cells directly.
    if (!Inside(column, row) || !Inside(column + dc * (length - 1), row + dr * (length - 1))) return -1;
    // Nothing right before or after it, or the run would be longer than the word.
    if (HasLetter(column - dc, row - dr) || HasLetter(column + dc * length, row + dr * length)) return -1;
    int crossings = 0;
    bool previousCrossed = false;
    for (int k = 0; k < length; ++k) {
      const int c = column + dc * k, r = row + dr * k;
      const char there = at(c, r);
      if (there != kFree) {
        // Two letters in a row are a word already running this way.
        if (there != word[static_cast<size_t>(k)] || previousCrossed) return -1;
        // The squares beside a crossed letter are not checked: letters there belong to what runs
        // the other way, which is the point of crossing.
        ++crossings;
        previousCrossed = true;
        continue;
      }
      previousCrossed = false;
      // A new letter beside another would make a run no word is.
      if (HasLetter(c - dr, r - dc) || HasLetter(c + dr, r + dc)) return -1;
    }
    return crossings;
  }

  // The place must have passed Crossings, or the board be empty. Crossed squares are skipped
  // because Set must not see a taken one.
  void Lay(const std::string& word, int column, int row, Direction along) {
    const int dc = along == Direction::Across ? 1 : 0, dr = 1 - dc;
    for (int k = 0; k < static_cast<int>(word.size()); ++k) {
      const int c = column + dc * k, r = row + dr * k;
      if (at(c, r) == kFree) Set(c, r, word[static_cast<size_t>(k)]);
    }
  }

  // Whether a letter's square already lies in a run of two or more this way.
  bool InRun(int column, int row, Direction along) const {
    return along == Direction::Across ? HasLetter(column - 1, row) || HasLetter(column + 1, row)
                                      : HasLetter(column, row - 1) || HasLetter(column, row + 1);
  }

  int Area() const { return Letters_ == 0 ? 0 : (Right_ - Left_ + 1) * (Bottom_ - Top_ + 1); }
  // The area once a word of this length lies there.
  int AreaWith(int column, int row, Direction along, int length) const {
    // For example, letters in columns 5 to 9 of row 4 and a word of four going down from column 7,
    // row 3: the box becomes columns 5 to 9 by rows 3 to 6, 5 * 4 = 20.
    int endColumn = along == Direction::Across ? column + length - 1 : column;
    int endRow = along == Direction::Down ? row + length - 1 : row;
    if (Letters_ == 0) return (endColumn - column + 1) * (endRow - row + 1);
    return (std::max(Right_, endColumn) - std::min(Left_, column) + 1) *
           (std::max(Bottom_, endRow) - std::min(Top_, row) + 1);
  }
  void Bounds(Layout& layout) const {
    // Leaves the layout's zeros alone when there is no letter.
    if (Letters_ == 0) return;
    layout.Left = Left_;
    layout.Right = Right_;
    layout.Top = Top_;
    layout.Bottom = Bottom_;
  }
  // These two undo Index. The row stride is kMaxGrid even on a smaller board; with 20, column 3 of
  // row 2 is 22, and 22 % 20 + 1 = 3, 22 / 20 + 1 = 2.
  static int ColumnOf(int index) { return index % kMaxGrid + 1; }
  static int RowOf(int index) { return index / kMaxGrid + 1; }

 private:
  static int Index(int column, int row) { return (row - 1) * kMaxGrid + (column - 1); }
  int Columns_, Rows_;
  std::array<char, kMaxGrid * kMaxGrid> Cells_{};
  std::array<std::vector<int>, 26> Squares_;
  int Letters_ = 0;
  int Left_ = 0, Right_ = 0, Top_ = 0, Bottom_ = 0;
};

// The -1 makes any real crossing beat a fresh Placement, and a caller that finds less than 1 knows
// there is no place.
struct Placement {
  int Column = 0, Row = 0;
  Direction Along = Direction::Across;
  int Crossings = -1;
};

// The best place for a word that crosses what is there: most crossings,
// then the smallest area, a random one among equals.
Placement BestPlace(const Board& board, const std::string& word, LayoutRandom& random) {
  Placement best;
  int bestArea = 0, equals = 0;
  const int length = static_cast<int>(word.size());
  for (int k = 0; k < length; ++k) {
    // Each letter of the word is matched with each square that holds the same letter, and the
    // start follows by stepping back k squares: the third letter on column 7 starts the word in
    // column 5.
    for (int square : board.SquaresOf(word[static_cast<size_t>(k)])) {
      const int column = Board::ColumnOf(square), row = Board::RowOf(square);
      for (Direction along : {Direction::Across, Direction::Down}) {
        // Crossings would refuse such a place anyway, the neighbour being either a second crossed
        // letter in a row or a letter just past an end. Asking here only saves the longer check.
        if (board.InRun(column, row, along)) continue;
        const int startColumn = along == Direction::Across ? column - k : column;
        const int startRow = along == Direction::Down ? row - k : row;
        const int crossings = board.Crossings(word, startColumn, startRow, along);
        if (crossings < 1 || crossings < best.Crossings) continue;
        const int area = board.AreaWith(startColumn, startRow, along, length);
        if (crossings == best.Crossings && area > bestArea) continue;
        if (crossings == best.Crossings && area == bestArea) {
          // A word crossing several letters is found once through each.
          if (startColumn == best.Column && startRow == best.Row && along == best.Along) continue;
          // The nth equal takes over with a chance of 1 in n, so no list of equals is needed. With
          // three places the first survives with 1/2 * 2/3 = 1/3, the same as the others.
          if (random.Below(static_cast<uint32_t>(++equals)) != 0) continue;
        } else {
          equals = 1;
        }
        best = {startColumn, startRow, along, crossings};
        bestArea = area;
      }
    }
  }
  return best;
}

struct Attempt {
  std::vector<PlacedWord> Placed;
  int Crossings = 0;
  int Area = 0;
};

// Strict, so of two equal tries the earlier one stays.
bool Better(const Attempt& a, const Attempt& b) {
  if (a.Placed.size() != b.Placed.size()) return a.Placed.size() > b.Placed.size();
  if (a.Crossings != b.Crossings) return a.Crossings > b.Crossings;
  return a.Area < b.Area;
}

Board FixedBoard(const LayoutRequest& request) {
  Board board(request.Columns, request.Rows);
  for (int r = 1; r <= request.Rows; ++r) {
    for (int c = 1; c <= request.Columns; ++c) {
      uint8_t cell = request.Fixed.at(c, r);
      // The board indexes its lists by capitals, so small letters are raised before they are set.
      if (cell >= 'a' && cell <= 'z') cell = static_cast<uint8_t>(cell - 'a' + 'A');
      if (cell >= 'A' && cell <= 'Z') board.Set(c, r, static_cast<char>(cell));
    }
  }
  return board;
}

Attempt Try(const LayoutRequest& request, const std::vector<size_t>& order, LayoutRandom& random, Board& board) {
  Attempt attempt;
  std::vector<size_t> waiting = order;
  // With letters already given there is no free first word: each word has to cross something from
  // the start.
  if (board.empty() && !waiting.empty()) {
    // The first word goes near the middle, either way.
    const size_t first = waiting.front();
    const int length = static_cast<int>(request.Answers[first].size());
    Direction along = random.Below(2) == 0 ? Direction::Across : Direction::Down;
    // A usable word fits the longer side at least, so when it is too long for the direction drawn,
    // turning it is enough.
    if (length > (along == Direction::Across ? board.columns() : board.rows())) {
      along = along == Direction::Across ? Direction::Down : Direction::Across;
    }
    const int span = along == Direction::Across ? board.columns() : board.rows();
    const int side = along == Direction::Across ? board.rows() : board.columns();
    // On a side of 20 a word of five starts at (20 - 5) / 2 + 1 = 8, and its line is 9, 10 or 11.
    // On a side of 1 the line can come out as 0 or 2, which the clamp brings back to 1.
    const int start = (span - length) / 2 + 1;
    const int line = (side + 1) / 2 + static_cast<int>(random.Below(3)) - 1;
    const int column = along == Direction::Across ? start : std::clamp(line, 1, side);
    const int row = along == Direction::Across ? std::clamp(line, 1, side) : start;
    board.Lay(request.Answers[first], column, row, along);
    attempt.Placed.push_back({first, along, column, row});
    waiting.erase(waiting.begin());
  }
  // Words that found no place may find one once others lie there.
  for (bool laid = true; laid && !waiting.empty();) {
    laid = false;
    std::vector<size_t> still;
    for (size_t index : waiting) {
      const std::string& word = request.Answers[index];
      Placement place = BestPlace(board, word, random);
      if (place.Crossings < 1) {
        still.push_back(index);
        continue;
      }
      board.Lay(word, place.Column, place.Row, place.Along);
      attempt.Placed.push_back({index, place.Along, place.Column, place.Row});
      // Counted when the later word is laid, so a square shared by two words counts once.
      attempt.Crossings += place.Crossings;
      laid = true;
    }
    waiting = std::move(still);
  }
  attempt.Area = board.Area();
  return attempt;
}

}  // namespace

Layout LayOut(const LayoutRequest& request) {
  Layout layout;
  const int longest = std::max(request.Columns, request.Rows);
  std::vector<size_t> usable;
  for (size_t i = 0; i < request.Answers.size(); ++i) {
    const std::string& answer = request.Answers[i];
    // Looks at earlier answers only, so the first of several equal ones is kept.
    bool repeated = std::any_of(request.Answers.begin(), request.Answers.begin() + static_cast<std::ptrdiff_t>(i),
                                [&answer](const std::string& other) { return other == answer; });
    if (Usable(answer, longest) && !repeated) usable.push_back(i);
  }
  const Board fixed = FixedBoard(request);
  LayoutRandom random(request.Seed);
  // Words left out of a try go earlier in the next ones.
  std::vector<int> boost(request.Answers.size(), 0);
  Attempt best;  // none laid: any try that lays a word is better
  for (int t = 0; !usable.empty(); ++t) {
    // The first try runs in any case, even with Tries at 0, and KeepTrying is first asked before
    // the second.
    if (t > 0 && (request.KeepTrying ? !request.KeepTrying() : t >= request.Tries)) break;
    std::vector<std::pair<int, size_t>> keyed;
    for (size_t index : usable) {
      // Long words first (the first try strictly so) cross the most; short
      // ones first, or any order, fit more words on a full grid.
      const int length = static_cast<int>(request.Answers[index].size());
      // Each time left out is worth 3 points against 4 per letter. With the boost capped at 8, a
      // word gains 24 points at most, as much as six letters.
      int key = 3 * boost[index];
      switch (t % 3) {
        case 0: key += 4 * length + (t > 0 ? static_cast<int>(random.Below(12)) : 0); break;
        case 1: key += static_cast<int>(random.Below(100)); break;
        default: key += static_cast<int>(random.Below(12)) - 4 * length; break;
      }
      keyed.emplace_back(-key, index);
    }
    // Keys are negated, so the largest comes first. Stable, because equal keys would otherwise
    // fall in an order that differs between libraries and the same seed would no longer give the
    // same layout.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<size_t> order;
    order.reserve(keyed.size());
    for (const auto& [key, index] : keyed) order.push_back(index);
    Board board = fixed;
    Attempt attempt = Try(request, order, random, board);
    // A lone word crosses nothing. Dropping it before the boosts are worked out makes it count as
    // left out too.
    if (fixed.empty() && attempt.Placed.size() < 2) attempt = {};
    ++layout.Tries;
    std::vector<bool> placed(request.Answers.size(), false);
    for (const PlacedWord& w : attempt.Placed) placed[w.Answer] = true;
    for (size_t index : usable) {
      if (!placed[index]) boost[index] = std::min(boost[index] + 1, 8);
    }
    // The move empties the attempt, so this comes after the last use of its words.
    if (Better(attempt, best)) best = std::move(attempt);
  }
  layout.Placed = best.Placed;
  layout.Crossings = best.Crossings;
  std::vector<bool> placed(request.Answers.size(), false);
  for (const PlacedWord& w : layout.Placed) placed[w.Answer] = true;
  // Goes over the whole request, so answers that were never usable are listed as well.
  for (size_t i = 0; i < request.Answers.size(); ++i) {
    if (!placed[i]) layout.LeftOut.push_back(i);
  }
  // Laying the words again in their order on the given letters rebuilds the winning grid, as the
  // tries keep no board. If none was laid, the bounds are those of the given letters.
  Board final = fixed;
  for (const PlacedWord& w : layout.Placed) final.Lay(request.Answers[w.Answer], w.Column, w.Row, w.Along);
  final.Bounds(layout);
  return layout;
}

}  // namespace zw::puzzle
