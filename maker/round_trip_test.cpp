// The two programs meet in the puzzle file: the maker's writer against the
// game's reader, and the game's writer against the maker's reader.
#include <gtest/gtest.h>

#include "maker/puzzle_file.h"
#include "maker/test_support.h"
#include "maker/words.h"
#include "puzzle/reader.h"

namespace zw::maker {
namespace {

using testing::PuzzleOf;

// Single-letter words, a lone letter and a run beside a block.
puzzle::Puzzle Made() {
  puzzle::Puzzle p = PuzzleOf({
      "CAT#",
      "O__I",
      "W#_#",
  });
  p.title = "Both ways";
  p.author = "Jo Maker";
  SyncWords(p);
  testing::ClueEveryWord(p);
  return p;
}

puzzle::Puzzle GameReads(const std::string& file, puzzle::PuzzleError expected = puzzle::PuzzleError::None) {
  text::TextLines lines(file);
  puzzle::ReadResult r = puzzle::ParsePuzzle(lines);
  EXPECT_EQ(r.error, expected);
  return r.puzzle;
}

TEST(RoundTripTest, TheGamePlaysWhatTheMakerSaves) {
  puzzle::Puzzle made = Made();
  puzzle::Puzzle game = GameReads(FormatPuzzleFile(made).file);
  EXPECT_EQ(game.title, made.title);
  EXPECT_EQ(game.author, made.author);
  EXPECT_EQ(game.columns, 4);
  EXPECT_EQ(game.rows, 3);
  for (auto [mine, theirs] : {std::pair{&made.across, &game.across}, std::pair{&made.down, &game.down}}) {
    ASSERT_EQ(mine->count(), theirs->count());
    for (size_t i = 0; i < mine->count(); ++i) {
      EXPECT_EQ(theirs->at(i).column, mine->at(i).column);
      EXPECT_EQ(theirs->at(i).row, mine->at(i).row);
      EXPECT_EQ(theirs->at(i).answer, mine->at(i).answer);
      EXPECT_EQ(theirs->at(i).clue, mine->at(i).clue);
      EXPECT_FALSE(theirs->at(i).solved);
    }
  }
  // every letter the maker saves lies in an across word, single ones too
  EXPECT_EQ(game.grid.at(4, 2), '_');
  EXPECT_EQ(game.grid.at(1, 3), '_');
  EXPECT_EQ(game.grid.at(4, 1), puzzle::kBlock);
}

TEST(RoundTripTest, TheGameRefusesAMakerFileWithAMissingClue) {
  puzzle::Puzzle made = Made();
  made.down.Find(1, 1)->clue.clear();
  GameReads(FormatPuzzleFile(made).file, puzzle::PuzzleError::DownClueMissing);
}

TEST(RoundTripTest, TheMakerLoadsWhatTheGameWritesBack) {
  puzzle::Puzzle made = Made();
  const std::string saved = FormatPuzzleFile(made).file;
  puzzle::Puzzle game = GameReads(saved);
  game.across.Find(1, 1)->solved = true;
  game.down.Find(4, 2)->solved = true;
  const std::string written = puzzle::FormatPuzzle(game);
  LoadResult loaded = ParsePuzzleFile(written);
  ASSERT_EQ(loaded.error, LoadResult::Error::kNone) << loaded.line;
  EXPECT_TRUE(loaded.puzzle.across.Find(1, 1)->solved);
  EXPECT_TRUE(loaded.puzzle.down.Find(4, 2)->solved);
  EXPECT_FALSE(loaded.puzzle.down.Find(1, 1)->solved);
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 4; ++c) {
      uint8_t cell = made.grid.at(c, r);
      EXPECT_EQ(loaded.puzzle.grid.at(c, r), IsLetter(cell) ? cell : puzzle::kBlock) << c << "," << r;
    }
  }
  // saved again by the maker, the file is the one it first wrote: the flags go
  EXPECT_EQ(FormatPuzzleFile(loaded.puzzle).file, saved);
}

}  // namespace
}  // namespace zw::maker
