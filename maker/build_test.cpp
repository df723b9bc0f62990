/*
 * Runs the build command on word files in scratch directories and checks its exit code, its
 * messages and the puzzle files it leaves. Stored puzzles are read back through ParsePuzzle, so
 * words, clues and size are compared as parsed data and not just as text. A refused word file must
 * end with code 1 and a usage error with code 2, and both must leave the door directory empty. The
 * last test goes round the command and calls LayOutAround on a puzzle in memory.
 */
#include "maker/build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "maker/test_support.h"
#include "maker/words.h"
#include "puzzle/reader.h"
#include "tests/support/english_words.h"

namespace zw::maker {
namespace {

using testing::ScratchDirectory;
namespace fs = std::filesystem;

// n English words, each with a clue naming it.
std::string WordsFile(size_t n, size_t from = 0) {
  std::string out;
  const std::vector<std::string>& words = zw::testing::EnglishWords();
  // Steps of 37 spread the picks over the list: from 0 the indices are 0, 37, 74 and so on,
  // wrapped at its end. As 37 is prime, no index repeats before the list is used up, unless the
  // list's length is a multiple of 37.
  for (size_t i = 0; i < n; ++i) {
    const std::string& w = words[(from + i * 37) % words.size()];
    out += w + "\tClue for " + w + "\r\n";
  }
  return out;
}

std::vector<std::string> Names(const ScratchDirectory& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.Path)) names.push_back(e.path().filename());
  // Directory iteration has no fixed order, so the names are sorted to make comparisons
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Build, StoresAPuzzleTheGameReadsWithEveryWordItsClueUnsolved) {
  ScratchDirectory door, in;
  in.Write("animals.txt", WordsFile(30));
  // Number 001 is occupied first, so the command has to move on to 002; the contents are checked
  // again at the end to show the file was not replaced.
  door.Write("ZWPUZZLE.001", "taken");
  CommandOutput out = RunSysopCommand({"build", "--to", door.Path, in / "animals.txt", "--seed", "7"});
  ASSERT_EQ(out.Code, 0) << out.Out << out.Err;
  std::smatch m;
  // The match results hold iterators into the matched string, so the line is a named copy that
  // stays unchanged while m is read. Group 1 is the number of words placed, 3 the crossings, 4 the
  // columns and 5 the rows; group 2 is empty when no word was left out.
  const std::string line = out.Out;
  ASSERT_TRUE(
      std::regex_match(line, m,
                       std::regex(".*/animals.txt: ZWPUZZLE\\.002, \"animals\", (\\d+) of 30 words placed"
                                  "( \\(left out: [A-Z, ]+\\))?, (\\d+) crossings, (\\d+) by (\\d+), \\d+ ms\n")))
      << line;
  const std::string stored = door.Read("ZWPUZZLE.002");
  text::TextLines lines(stored);
  puzzle::ReadResult read = puzzle::ParsePuzzle(lines);
  ASSERT_EQ(read.Error, puzzle::PuzzleError::None);
  EXPECT_FALSE(read.AllSolved);
  EXPECT_EQ(read.Puzzle.Title, "animals");
  EXPECT_EQ(read.Puzzle.Columns, std::stoi(m[4]));
  EXPECT_EQ(read.Puzzle.Rows, std::stoi(m[5]));
  size_t words = 0;
  for (const auto* list : {&read.Puzzle.Across, &read.Puzzle.Down}) {
    for (const puzzle::PuzzleWord& w : *list) {
      EXPECT_EQ(w.Clue, "Clue for " + w.Answer);
      EXPECT_FALSE(w.Solved);
      ++words;
    }
  }
  EXPECT_EQ(words, static_cast<size_t>(std::stoi(m[1])));
  EXPECT_GE(words, 28u);

  // The same seed, the same puzzle; never over a file.
  out = RunSysopCommand({"build", "--to", door.Path, "--seed=7", "--title", "Zoo", in / "animals.txt"});
  ASSERT_EQ(out.Code, 0) << out.Out;
  EXPECT_NE(out.Out.find("ZWPUZZLE.003, \"Zoo\""), std::string::npos) << out.Out;
  std::string again = door.Read("ZWPUZZLE.003");
  // The two runs have different titles, so the comparison starts at the end of the first line;
  // everything after it must match byte for byte.
  EXPECT_EQ(again.substr(again.find("\r\n")), stored.substr(stored.find("\r\n")));
  EXPECT_EQ(door.Read("ZWPUZZLE.001"), "taken");
}

TEST(Build, AFileWithLinesThatAreNoWordsMakesNothing) {
  ScratchDirectory door, in;
  in.Write("w.txt", "CAT\tFeline\nC4T\tBad\nTEA\nCOAT\tWorn\n");
  CommandOutput out = RunSysopCommand({"build", "--to", door.Path, in / "w.txt"});
  EXPECT_EQ(out.Code, 1);
  const std::string file = in / "w.txt";
  EXPECT_EQ(out.Out, file + ": line 2: \"C4T\" holds 4, which is no letter\n" + file +
                         ": line 3: \"TEA\" has no clue\n" + file +
                         ": refused: no puzzle is made while a line is no word\n");
  EXPECT_TRUE(Names(door).empty());
}

TEST(Build, WordsThatCannotCrossMakeNothing) {
  ScratchDirectory door, in;
  // The two words share no letter, so no crossing exists at any size. Without --size the message
  // names 20 by 20.
  in.Write("w.txt", "ABC\tFirst\nXYZ\tLast\n");
  CommandOutput out = RunSysopCommand({"build", "--to", door.Path, in / "w.txt"});
  EXPECT_EQ(out.Code, 1);
  EXPECT_EQ(out.Out, in / "w.txt" + ": refused: no two of its 2 words can cross on 20 by 20 squares\n");
  EXPECT_TRUE(Names(door).empty());
}

TEST(Build, ACommandLineItCannotFollowWritesNothing) {
  ScratchDirectory door, in;
  in.Write("w.txt", WordsFile(10));
  const std::string w = in / "w.txt";
  // One command line per way to fail. With "--seed -1" the parser takes "-1" as the option's value
  // although it starts with a dash, so the complaint is about the number and not about an unknown
  // option.
  struct Case {
    std::vector<std::string> Args;
    std::string Why;
  } cases[] = {
      {{"build", "--to", door.Path}, "give one word file"},
      {{"build", "--to", door.Path, w, w}, "give one word file"},
      {{"build", "--to", door.Path, "--size", "21x5", w}, "--size takes columns and rows, 1 to 20 each: 15x12"},
      {{"build", "--to", door.Path, "--size", "15", w}, "--size takes columns and rows, 1 to 20 each: 15x12"},
      {{"build", "--to", door.Path, "--seed", "-1", w}, "--seed takes a whole number"},
      {{"build", "--to", door.Path, "--tries", "0", w}, "--tries takes 1 to 1000000"},
      {{"build", "--to", door.Path, "--time", "5", "--tries", "5", w}, "give --tries or --time, not both"},
      {{"build", "--to", door.Path, "--time", "x", w}, "--time takes 1 to 600000 milliseconds"},
      {{"build", "--to", door / "none", w}, "no door directory " + door / "none"},
      {{"build", "--colour", "red", w}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    CommandOutput out = RunSysopCommand(c.Args);
    EXPECT_EQ(out.Code, 2) << c.Why;
    // The usage text follows the reason in Err, so just the first line is compared.
    EXPECT_EQ(out.Err.substr(0, out.Err.find('\n')), "zarnasst build: " + c.Why);
    EXPECT_EQ(out.Out, "");
  }
  EXPECT_TRUE(Names(door).empty());
  EXPECT_EQ(RunSysopCommand({"build", "--help"}).Out.substr(0, 30), "Usage: zarnasst build WORDS-FI");
}

TEST(Build, ASmallerSizeAndATimeBudgetAreKept) {
  ScratchDirectory door, in;
  in.Write("w.txt", WordsFile(40));
  CommandOutput out = RunSysopCommand({"build", "--to", door.Path, "--size", "12x9", "--time", "20", in / "w.txt"});
  ASSERT_EQ(out.Code, 0) << out.Out << out.Err;
  const std::string stored = door.Read("ZWPUZZLE.001");
  text::TextLines lines(stored);
  puzzle::ReadResult read = puzzle::ParsePuzzle(lines);
  ASSERT_EQ(read.Error, puzzle::PuzzleError::None);
  // No seed is given and the time budget makes the result depend on the machine, so the test
  // checks the bounds and not a particular layout.
  EXPECT_LE(read.Puzzle.Columns, 12);
  EXPECT_LE(read.Puzzle.Rows, 9);
}

TEST(LayOutAround, NewWordsCrossTheGridsAndTakeTheirClues) {
  puzzle::Puzzle p = testing::PuzzleOf({
      "________",
      "_CAT____",
      "________",
      "________",
      "________",
      "________",
  });
  SyncWords(p);
  // TEA and ACT share letters with CAT and can cross it; QQQ shares none and has to be left out.
  const std::vector<WordEntry> words{{"CAT", "Feline", 1},
                                     {"TEA", "A hot drink", 2},
                                     {"ACT", "Play a part", 3},
                                     {"QQQ", "Crosses nothing", 4}};
  LaidAround laid = LayOutAround(p, words, 1);
  EXPECT_EQ(laid.AlreadyThere, std::vector<std::string>{"CAT"});
  EXPECT_EQ(laid.LeftOut, std::vector<std::string>{"QQQ"});
  EXPECT_EQ(laid.Placed.size(), 2u);
  EXPECT_EQ(p.Grid.at(2, 2), 'C');
  EXPECT_EQ(p.Grid.at(3, 2), 'A');
  EXPECT_EQ(p.Grid.at(4, 2), 'T');
  EXPECT_EQ(p.Grid.at(1, 1), puzzle::kOpen);  // squares no word took stay empty
  std::map<std::string, std::string> clues;
  for (const auto* list : {&p.Across, &p.Down}) {
    for (const puzzle::PuzzleWord& w : *list) {
      // A letter with no neighbour in a direction is listed there as a one-letter word, which is
      // skipped. The exact comparison below then also fails if two new words lie side by side and
      // form an unplanned word of two or more letters.
      if (w.Answer.size() > 1) clues[w.Answer] = w.Clue;
    }
  }
  EXPECT_EQ(clues,
            (std::map<std::string, std::string>{{"CAT", "Feline"}, {"TEA", "A hot drink"}, {"ACT", "Play a part"}}));
}

}  // namespace
}  // namespace zw::maker
