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
  p.Title = "Both ways";
  p.Author = "Jo Maker";
  SyncWords(p);
  testing::ClueEveryWord(p);
  return p;
}

puzzle::Puzzle GameReads(const std::string& file, puzzle::PuzzleError expected = puzzle::PuzzleError::None) {
  text::TextLines lines(file);
  puzzle::ReadResult r = puzzle::ParsePuzzle(lines);
  EXPECT_EQ(r.Error, expected);
  return r.Puzzle;
}

TEST(RoundTripTest, TheGamePlaysWhatTheMakerSaves) {
  puzzle::Puzzle made = Made();
  puzzle::Puzzle game = GameReads(FormatPuzzleFile(made).File);
  EXPECT_EQ(game.Title, made.Title);
  EXPECT_EQ(game.Author, made.Author);
  EXPECT_EQ(game.Columns, 4);
  EXPECT_EQ(game.Rows, 3);
  for (auto [mine, theirs] : {std::pair{&made.Across, &game.Across}, std::pair{&made.Down, &game.Down}}) {
    ASSERT_EQ(mine->count(), theirs->count());
    for (size_t i = 0; i < mine->count(); ++i) {
      EXPECT_EQ(theirs->at(i).Column, mine->at(i).Column);
      EXPECT_EQ(theirs->at(i).Row, mine->at(i).Row);
      EXPECT_EQ(theirs->at(i).Answer, mine->at(i).Answer);
      EXPECT_EQ(theirs->at(i).Clue, mine->at(i).Clue);
      EXPECT_FALSE(theirs->at(i).Solved);
    }
  }
  // every letter the maker saves lies in an across word, single ones too
  EXPECT_EQ(game.Grid.at(4, 2), '_');
  EXPECT_EQ(game.Grid.at(1, 3), '_');
  EXPECT_EQ(game.Grid.at(4, 1), puzzle::kBlock);
}

TEST(RoundTripTest, TheGameRefusesAMakerFileWithAMissingClue) {
  puzzle::Puzzle made = Made();
  made.Down.Find(1, 1)->Clue.clear();
  GameReads(FormatPuzzleFile(made).File, puzzle::PuzzleError::DownClueMissing);
}

TEST(RoundTripTest, TheMakerLoadsWhatTheGameWritesBack) {
  puzzle::Puzzle made = Made();
  const std::string saved = FormatPuzzleFile(made).File;
  puzzle::Puzzle game = GameReads(saved);
  game.Across.Find(1, 1)->Solved = true;
  game.Down.Find(4, 2)->Solved = true;
  const std::string written = puzzle::FormatPuzzle(game);
  LoadResult loaded = ParsePuzzleFile(written);
  ASSERT_EQ(loaded.Error, LoadError::kNone) << loaded.Line;
  EXPECT_TRUE(loaded.Puzzle.Across.Find(1, 1)->Solved);
  EXPECT_TRUE(loaded.Puzzle.Down.Find(4, 2)->Solved);
  EXPECT_FALSE(loaded.Puzzle.Down.Find(1, 1)->Solved);
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 4; ++c) {
      uint8_t cell = made.Grid.at(c, r);
      EXPECT_EQ(loaded.Puzzle.Grid.at(c, r), IsLetter(cell) ? cell : puzzle::kBlock) << c << "," << r;
    }
  }
  // saved again by the maker, the file is the one it first wrote: the flags go
  EXPECT_EQ(FormatPuzzleFile(loaded.Puzzle).File, saved);
}

}  // namespace
}  // namespace zw::maker
