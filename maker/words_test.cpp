/*
 * Checks the word lists and the walks on small grids drawn as text. The SyncWords tests build a
 * puzzle, sync it, sometimes edit the grid and sync again, and compare what the lists then hold.
 * The walk cases share one parameterised test that starts at a given cell and expects a given word
 * start. Columns and rows count from 1, column first, throughout.
 */
#include "maker/words.h"

#include <gtest/gtest.h>

#include "maker/test_support.h"

namespace zw::maker {
namespace {

using testing::PuzzleOf;

// The part of a word that comes from the grid, with the equality that lets EXPECT_EQ compare whole
// lists.
struct Listed {
  int Column, Row;
  std::string Answer;
  bool operator==(const Listed&) const = default;
};

// Keeps the list's own order, so a comparison checks the order of the words as well as their
// content.
std::vector<Listed> Words(const puzzle::WordList& list) {
  std::vector<Listed> out;
  for (const puzzle::PuzzleWord& w : list) out.push_back({w.Column, w.Row, w.Answer});
  return out;
}

// GoogleTest finds this by its name and argument type and uses it in failure messages, which then
// read "3,2 OX" instead of raw bytes.
void PrintTo(const Listed& w, std::ostream* os) { *os << w.Column << "," << w.Row << " " << w.Answer; }

TEST(SyncWordsTest, EveryRunBecomesAWordSingleLettersIncluded) {
  puzzle::Puzzle p = PuzzleOf({
      "CAT_",
      "A#OX",
      "R_ED",
  });
  SyncWords(p);
  EXPECT_EQ(Words(p.Across),
            (std::vector<Listed>{{1, 1, "CAT"}, {1, 2, "A"}, {3, 2, "OX"}, {1, 3, "R"}, {3, 3, "ED"}}));
  // The second column holds A above a block, so A is a down word by itself; the fourth starts in
  // row 2 because row 1 is empty there.
  EXPECT_EQ(Words(p.Down), (std::vector<Listed>{{1, 1, "CAR"}, {2, 1, "A"}, {3, 1, "TOE"}, {4, 2, "XD"}}));
  for (const auto& w : p.Across) EXPECT_TRUE(w.Clue.empty() && !w.Solved);
}

// Syncs, fills in clues and a flag by hand, edits two cells and syncs again. The second sync must
// change answers without losing what was filled in, and must not drop a word whose run is gone.
TEST(SyncWordsTest, KeepsCluesAndFlagsAndLeavesStaleWordsAlone) {
  puzzle::Puzzle p = PuzzleOf({
      "CAT",
      "O#_",
  });
  SyncWords(p);
  p.Across.Find(1, 1)->Clue = "feline";
  p.Across.Find(1, 1)->Solved = true;
  p.Down.Find(1, 1)->Clue = "baby bed";
  p.Down.Find(3, 1)->Clue = "a letter";
  // the grid editor changes a letter and blocks the start of a down word
  p.Grid.at(2, 1) = 'o';
  // The block cuts the across run from three letters to two and takes away the only letter of the
  // third column.
  p.Grid.at(3, 1) = puzzle::kBlock;
  SyncWords(p);
  ASSERT_NE(p.Across.Find(1, 1), nullptr);
  EXPECT_EQ(p.Across.Find(1, 1)->Answer, "CO");
  EXPECT_EQ(p.Across.Find(1, 1)->Clue, "feline");
  EXPECT_TRUE(p.Across.Find(1, 1)->Solved);
  EXPECT_EQ(p.Down.Find(1, 1)->Clue, "baby bed");
  ASSERT_NE(p.Down.Find(3, 1), nullptr);  // kept in memory, no longer a run
  EXPECT_EQ(p.Down.Find(3, 1)->Answer, "T");
  EXPECT_EQ(p.Down.Find(3, 1)->Clue, "a letter");
  // The changed cell belongs to a word in each direction, so the down answer follows too, in
  // capitals although the grid holds a small letter.
  EXPECT_EQ(p.Down.Find(2, 1)->Answer, "O");
}

// The grid can hold letters past the puzzle's declared size. Were they read, the across word would
// become ABC and the first down word AD.
TEST(SyncWordsTest, OnlyTheShownGridCounts) {
  puzzle::Puzzle p = PuzzleOf({"AB"});
  p.Grid.at(3, 1) = 'C';  // beyond the puzzle's columns
  p.Grid.at(1, 2) = 'D';  // beyond its rows
  SyncWords(p);
  EXPECT_EQ(Words(p.Across), (std::vector<Listed>{{1, 1, "AB"}}));
  EXPECT_EQ(Words(p.Down), (std::vector<Listed>{{1, 1, "A"}, {2, 1, "B"}}));
}

enum class Walk { kNextAcross, kPreviousAcross, kNextDown, kPreviousDown };

struct WalkCase {
  const char* Name;
  std::vector<std::string> Grid;
  // Qualified because the member has the same name as its type, and a plain Walk would change its
  // meaning within the struct.
  maker::Walk Walk;
  Cell From, To;
};

// Across starts in reading order: 1,1  4,1  2,2  1,3  4,3.
// Down starts in reading order:   1,1  2,1  4,1  5,1  3,2  1,3  5,3.
const std::vector<std::string> kGrid = {
    "AB#CD",
    "#EFG#",
    "H_#IJ",
};

// Each WalkCase is run as a test of its own, so one wrong landing does not hide the others.
class WalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkTest, LandsOnTheExpectedStart) {
  const WalkCase& c = GetParam();
  puzzle::Puzzle p = PuzzleOf(c.Grid);
  Cell got;
  switch (c.Walk) {
    case Walk::kNextAcross: got = NextAcross(p, c.From); break;
    case Walk::kPreviousAcross: got = PreviousAcross(p, c.From); break;
    case Walk::kNextDown: got = NextDown(p, c.From); break;
    case Walk::kPreviousDown: got = PreviousDown(p, c.From); break;
  }
  // The name goes into the message because the case's number alone would not tell which walk
  // failed.
  EXPECT_EQ(got.Column, c.To.Column) << c.Name;
  EXPECT_EQ(got.Row, c.To.Row) << c.Name;
}

// Cases start on word starts, on cells inside a run and at both ends of the grid. For "down skips
// cells under letters" the walk from 5,1 passes the block at 1,2 and the E at 2,2, which has B
// above it, and stops at 3,2, where F lies under a block. The one-cell and single-row grids make a
// walk come round to where it began.
INSTANTIATE_TEST_SUITE_P(
    Walks, WalkTest,
    ::testing::Values(
        WalkCase{"right to the next word in the row", kGrid, Walk::kNextAcross, {1, 1}, {4, 1}},
        WalkCase{"right from a row's last word", kGrid, Walk::kNextAcross, {4, 1}, {2, 2}},
        WalkCase{"right from the last word wraps", kGrid, Walk::kNextAcross, {4, 3}, {1, 1}},
        WalkCase{"right from a down start inside a run", kGrid, Walk::kNextAcross, {3, 2}, {1, 3}},
        WalkCase{"left to the previous word in the row", kGrid, Walk::kPreviousAcross, {4, 1}, {1, 1}},
        WalkCase{"left from the first word wraps", kGrid, Walk::kPreviousAcross, {1, 1}, {4, 3}},
        WalkCase{"left to the row above", kGrid, Walk::kPreviousAcross, {2, 2}, {4, 1}},
        WalkCase{"left from a row start", kGrid, Walk::kPreviousAcross, {1, 3}, {2, 2}},
        WalkCase{"left from a down start inside a run", kGrid, Walk::kPreviousAcross, {3, 2}, {2, 2}},
        WalkCase{"down to the next down start", kGrid, Walk::kNextDown, {1, 1}, {2, 1}},
        WalkCase{"down skips cells under letters", kGrid, Walk::kNextDown, {5, 1}, {3, 2}},
        WalkCase{"down from the last start wraps", kGrid, Walk::kNextDown, {5, 3}, {1, 1}},
        WalkCase{"down from an across start", kGrid, Walk::kNextDown, {2, 2}, {3, 2}},
        WalkCase{"up to the previous down start", kGrid, Walk::kPreviousDown, {2, 1}, {1, 1}},
        WalkCase{"up from the first start wraps", kGrid, Walk::kPreviousDown, {1, 1}, {5, 3}},
        WalkCase{"up across rows", kGrid, Walk::kPreviousDown, {3, 2}, {5, 1}},
        WalkCase{"right over a row without letters", {"AB#CD", "_____", "EF___"}, Walk::kNextAcross, {4, 1}, {1, 3}},
        WalkCase{"one cell: right", {"A"}, Walk::kNextAcross, {1, 1}, {1, 1}},
        WalkCase{"one cell: left", {"A"}, Walk::kPreviousAcross, {1, 1}, {1, 1}},
        WalkCase{"one cell: down", {"A"}, Walk::kNextDown, {1, 1}, {1, 1}},
        WalkCase{"one cell: up", {"A"}, Walk::kPreviousDown, {1, 1}, {1, 1}},
        WalkCase{"a full single row: right", {"ABC"}, Walk::kNextAcross, {1, 1}, {1, 1}},
        WalkCase{"a full single row: left", {"ABC"}, Walk::kPreviousAcross, {1, 1}, {1, 1}},
        WalkCase{"a full single row: down", {"ABC"}, Walk::kNextDown, {1, 1}, {2, 1}},
        WalkCase{"a full single row: up", {"ABC"}, Walk::kPreviousDown, {1, 1}, {3, 1}},
        WalkCase{"a full single column: right", {"A", "B"}, Walk::kNextAcross, {1, 1}, {1, 2}},
        WalkCase{"lower-case letters count", {"ab#c"}, Walk::kNextAcross, {1, 1}, {4, 1}}));

// With no start to find, only the step limit ends a walk; for the one-cell grid it is 2 * 1 * 1 +
// 2 = 4.
TEST(WalkTest, EndsOnAGridWithoutLetters) {
  for (const auto& rows : {std::vector<std::string>{"_#_", "___"}, std::vector<std::string>{"#"}}) {
    puzzle::Puzzle p = PuzzleOf(rows);
    for (int r = 1; r <= p.Rows; ++r) {
      for (int c = 1; c <= p.Columns; ++c) {
        // Where a walk gives up depends on the limit, so the test asks only that the cell lies
        // inside the puzzle, from every starting cell.
        for (Cell to :
             {NextAcross(p, {c, r}), PreviousAcross(p, {c, r}), NextDown(p, {c, r}), PreviousDown(p, {c, r})}) {
          EXPECT_TRUE(to.Column >= 1 && to.Column <= p.Columns && to.Row >= 1 && to.Row <= p.Rows)
              << "from " << c << "," << r << " to " << to.Column << "," << to.Row;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zw::maker
