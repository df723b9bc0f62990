/*
 * Feeds small puzzle files, built line by line, to the game's reader and compares the error, the
 * words and the grid; the writer is tested on what the reader returns. Make and Little give lists
 * of lines, Join turns them into file text and Parse reads it. The last tests load the example
 * puzzles from the source tree, write them back, and check that the dense ones are fully crossed
 * and in one piece.
 */
#include "puzzle/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/source_path.h"

namespace zw::puzzle {
namespace {

const std::string kAcross = "---------------------------------------------------- ACROSS";
const std::string kDown = "---------------------------------------------------- DOWN";
const std::string kEnd = "---------------------------------------------------- END";

// Every line gets a CR LF, the last one too, as the writer's expected output has it.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A 3 by 3 puzzle: CAT across (solved) and COW down.
std::vector<std::string> Little() {
  // CutsLongFieldsAndReadsLfOnlyFiles changes lines by index: 0 is the title, 1 the columns, 3 the
  // author and 6 the across clue. Keep that order when editing.
  return {"Little one", "3",   "3",       "The Sysop",    kAcross, "1,1 CAT", "Feline",
          "*",          kDown, "1,1 COW", "Dairy animal", "",      kEnd};
}

// The puzzle is copied out even after an error, when it holds just what was read so far.
ReadResult Parse(const std::string& bytes, Puzzle& puzzle) {
  text::TextLines lines(bytes);
  ReadResult r = ParsePuzzle(lines);
  puzzle = r.Puzzle;
  return r;
}

PuzzleError ErrorOf(const std::vector<std::string>& lines) {
  Puzzle p;
  return Parse(Join(lines), p).Error;
}

// A puzzle of the given size with the given across and down entries (three lines each).
std::vector<std::string> Make(const std::string& columns, const std::string& rows,
                              const std::vector<std::string>& across, const std::vector<std::string>& down) {
  // An entry's three lines are place and answer, clue, and status. The size is passed as text and
  // nothing is checked, so that broken files can be built as well.
  std::vector<std::string> lines = {"T", columns, rows, "A", kAcross};
  lines.insert(lines.end(), across.begin(), across.end());
  lines.push_back(kDown);
  lines.insert(lines.end(), down.begin(), down.end());
  lines.push_back(kEnd);
  return lines;
}

TEST(PuzzleReader, ReadsTheWordsAndBuildsTheShownGrid) {
  Puzzle p;
  ReadResult r = Parse(Join(Little()), p);
  // Fatal, because the at(0) calls below would index an empty list if the file were refused.
  ASSERT_EQ(r.Error, PuzzleError::None);
  EXPECT_FALSE(r.AllSolved);
  EXPECT_EQ(p.Title, "Little one");
  EXPECT_EQ(p.Author, "The Sysop");
  EXPECT_EQ(p.Columns, 3);
  EXPECT_EQ(p.Rows, 3);
  ASSERT_EQ(p.Across.count(), 1u);
  ASSERT_EQ(p.Down.count(), 1u);
  EXPECT_EQ(p.Across.at(0).Answer, "CAT");
  EXPECT_EQ(p.Across.at(0).Clue, "Feline");
  EXPECT_TRUE(p.Across.at(0).Solved);
  // "\xDB" is 219, the value of kBlock, and "*" is kDownOnly. The C at 1,1 belongs to both words:
  // the solved across word puts it there, and the unsolved down word changes blocks only.
  EXPECT_FALSE(p.Down.at(0).Solved);
  // Row 1 shows CAT; the down word's own cells stay hidden; the rest are blocks.
  const std::string expected[3] = {"CAT", "*\xDB\xDB", "*\xDB\xDB"};
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 3; ++column) {
      // The cast is needed where char is signed: "\xDB" would otherwise compare as -37 and not as
      // 219.
      EXPECT_EQ(p.Grid.at(column, row), static_cast<uint8_t>(expected[row - 1][column - 1])) << column << "," << row;
    }
  }
}

TEST(PuzzleReader, RefusesBrokenFilesWithTheRightError) {
  struct Case {
    const char* What;
    std::vector<std::string> Lines;
    PuzzleError Error;
  };
  const auto E = PuzzleError::Invalid;
  // Valid entries that share the C at 1,1. They fill the section not under test, so that a refusal
  // comes from the entry beside them.
  const std::vector<std::string> cat = {"1,1 CAT", "Feline", ""};
  const std::vector<std::string> cow = {"1,1 COW", "Dairy", ""};
  // The NUL is appended as a char, since inside a string literal it would end the text when
  // converted to std::string.
  auto nul = [](int column, int row) { return std::to_string(column) + "," + std::to_string(row) + " " + '\0'; };
  // The second of "two across words on one cell" repeats the A and T of CAT, so it is refused for
  // the overlap and not for its letters. In the NUL cases QZ covers rows 2 and 3 of column 2,
  // which puts its Z on the NUL at 2,3. CATS from 18 would need cells 18 to 21, one more than the
  // grid has.
  const Case cases[] = {
      {"no columns", Make("0", "3", cat, cow), E},
      {"rows not a number", Make("3", "x", cat, cow), E},
      {"more than 20 columns", Make("21", "3", {"1,1 A", "a", ""}, {"1,1 A", "a", ""}), E},
      {"more than 20 rows", Make("3", "21", {"1,1 A", "a", ""}, {"1,1 A", "a", ""}), E},
      {"start past the columns", Make("3", "3", {"4,1 X", "x", ""}, cow), E},
      {"start past the rows", Make("3", "3", cat, {"1,4 X", "x", ""}), E},
      {"empty answer", Make("3", "3", {"1,1 ", "x", ""}, cow), E},
      {"no comma", Make("3", "3", {"11 CAT", "x", ""}, cow), E},
      {"no blank", Make("3", "3", {"1,1CAT", "x", ""}, cow), E},
      {"bad status line", Make("3", "3", {"1,1 CAT", "Feline", "x"}, cow), E},
      {"two across words on one cell", Make("3", "3", {"1,1 CAT", "a", "", "2,1 AT", "b", ""}, cow), E},
      {"second across word on the same start", Make("3", "3", {"1,1 CAT", "a", "", "1,1 CAT", "b", ""}, cow), E},
      {"down letter differs", Make("3", "3", cat, {"1,1 DOG", "Barks", ""}), E},
      // A NUL byte is a letter like any other: it takes its cell in either order.
      {"down NUL, then another letter on it", Make("3", "3", cat, {nul(2, 3), "n", "", "2,2 QZ", "q", ""}), E},
      {"down letter, then a NUL on it", Make("3", "3", cat, {"2,2 QZ", "q", "", nul(2, 3), "n", ""}), E},
      {"across NUL, then an across word on it",
       Make("3", "3", {nul(2, 2), "n", "", "1,2 YZ", "y", ""}, {"3,1 A", "a", ""}), E},
      {"across word runs past the grid", Make("20", "20", {"18,1 CATS", "a", ""}, {"1,1 C", "c", ""}), E},
      {"down word runs past the grid", Make("20", "20", {"1,1 C", "a", ""}, {"5,18 CATS", "c", ""}), E},
      {"empty across section", Make("3", "3", {}, cow), E},
      {"empty down section", Make("3", "3", cat, {}), E},
      {"empty across clue", Make("3", "3", {"1,1 CAT", "", ""}, cow), PuzzleError::AcrossClueMissing},
      {"empty down clue", Make("3", "3", cat, {"1,1 COW", "", ""}), PuzzleError::DownClueMissing},
      {"ends early", {"T", "3", "3", "A", kAcross, "1,1 CAT", "Feline", "", kDown, "1,1 COW", "Dairy", ""}, E},
      {"empty file", {}, E},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Lines), c.Error) << c.What;
}

TEST(PuzzleReader, AcceptsWhatTheFormatAllows) {
  struct Case {
    const char* What;
    std::vector<std::string> Lines;
  };
  // The first case is read again below, so it must stay first. Of the two down words, CAT covers
  // rows 1 to 3 and AT rows 2 and 3 with the same letters, which is allowed for down words though
  // not for across words. CATS from column 17 ends exactly at 17 + 4 - 1 = 20.
  const Case cases[] = {
      {"a blank inside the answer", Make("12", "3", {"3,1 ICE CREAM", "Cold", ""}, {"3,1 I", "i", ""})},
      {"a start in the last column", Make("12", "3", {"12,3 X", "x", ""}, {"12,3 X", "x", ""})},
      {"across and down agree", Make("3", "3", {"1,1 CAT", "a", ""}, {"1,1 CAR", "b", ""})},
      {"two overlapping down words agree", Make("3", "5", {"1,1 C", "a", ""}, {"1,1 CAT", "b", "", "1,2 AT", "c", ""})},
      {"a word fills the 20th column", Make("20", "20", {"17,1 CATS", "a", ""}, {"20,1 S", "s", ""})},
      {"a status of one blank", Make("3", "3", {"1,1 CAT", "a", " "}, {"1,1 CAR", "b", " and more"})},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Lines), PuzzleError::None) << c.What;

  Puzzle p;
  ASSERT_EQ(Parse(Join(cases[0].Lines), p).Error, PuzzleError::None);
  EXPECT_EQ(p.Across.at(0).Answer, "ICE CREAM");
  // ICE CREAM starts in column 3 and its blank is letter 3 counted from 0, hence column 6.
  EXPECT_EQ(p.Grid.at(6, 1), '_');  // the blank is a cell of the word
}

TEST(PuzzleReader, SecondDownWordOnTheSameStartIsDropped) {
  Puzzle p;
  // CO agrees with the first two letters of COW, so the crossing rule lets it pass and it is the
  // list that turns it away, as the start is taken.
  auto lines = Make("3", "3", {"1,1 CAT", "a", ""}, {"1,1 COW", "b", "", "1,1 CO", "c", ""});
  ASSERT_EQ(Parse(Join(lines), p).Error, PuzzleError::None);
  ASSERT_EQ(p.Down.count(), 1u);
  EXPECT_EQ(p.Down.at(0).Answer, "COW");
}

TEST(PuzzleReader, SolvedDownWordShowsItsLettersInAnOpenAcrossWord) {
  Puzzle p;
  // OAK opens row 2 as "_", then the solved COW writes its letters down column 1 and replaces the
  // "_" at 1,2 with the O both words share.
  auto lines = Make("3", "3", {"1,2 OAK", "Tree", ""}, {"1,1 COW", "Moo", "*"});
  ASSERT_EQ(Parse(Join(lines), p).Error, PuzzleError::None);
  EXPECT_EQ(p.Grid.at(1, 1), 'C');
  EXPECT_EQ(p.Grid.at(1, 2), 'O');
  EXPECT_EQ(p.Grid.at(2, 2), '_');
  EXPECT_EQ(p.Grid.at(1, 3), 'W');
}

TEST(PuzzleReader, StatusAndClueDetails) {
  Puzzle p;
  // The asterisk that counts is the one on the status line; a clue that begins with one is plain
  // text.
  auto lines = Make("3", "3", {"1,1 CAT", "*Not solved", ""}, {"1,1 COW", "b", "*"});
  ReadResult r = Parse(Join(lines), p);
  ASSERT_EQ(r.Error, PuzzleError::None);
  EXPECT_FALSE(p.Across.at(0).Solved);
  EXPECT_EQ(p.Across.at(0).Clue, "*Not solved");
  EXPECT_FALSE(r.AllSolved);

  // With both words marked, AllSolved keeps its initial true.
  lines = Make("3", "3", {"1,1 CAT", "a", "*"}, {"1,1 COW", "b", "*"});
  EXPECT_TRUE(Parse(Join(lines), p).AllSolved);
}

TEST(PuzzleReader, CutsLongFieldsAndReadsLfOnlyFiles) {
  auto lines = Little();
  lines[0] = std::string(100, 't');
  lines[3] = std::string(90, 'a');
  lines[6] = std::string(80, 'c');
  lines[1] = "3\r";  // a stray CR inside a LF-only file's line is part of it; text::ParseNumber ignores it
  std::string lf;
  // Joined by hand, because Join would write CR LF.
  for (const auto& l : lines) lf += l + "\n";
  // Text after the end line must neither cause an error nor change what was read.
  lf += "anything after the end line";
  Puzzle p;
  ASSERT_EQ(Parse(lf, p).Error, PuzzleError::None);
  EXPECT_EQ(p.Title, std::string(80, 't'));
  EXPECT_EQ(p.Author, std::string(80, 'a'));
  // 80 characters go in and kClueLength, 75, remain.
  EXPECT_EQ(p.Across.at(0).Clue, std::string(75, 'c'));
}

TEST(PuzzleReader, OrdersEachListByRowThenColumn) {
  Puzzle p;
  // The across words are given out of order: D in row 1 has to come first, then C before AB, as
  // both lie in row 2 and column 1 is before column 3.
  auto lines = Make("5", "5", {"3,2 AB", "x", "", "1,2 C", "y", "", "4,1 D", "z", ""}, {"1,2 C", "c", ""});
  ASSERT_EQ(Parse(Join(lines), p).Error, PuzzleError::None);
  ASSERT_EQ(p.Across.count(), 3u);
  EXPECT_EQ(p.Across.at(0).Answer, "D");
  EXPECT_EQ(p.Across.at(1).Answer, "C");
  EXPECT_EQ(p.Across.at(2).Answer, "AB");
}

TEST(PuzzleWriter, WritesTheFileByteForByte) {
  Puzzle p;
  ASSERT_EQ(Parse(Join(Little()), p).Error, PuzzleError::None);
  // Spelled out in full and not built with Join, so that a mistake in the helpers cannot hide one
  // in the writer. The solved word's status is an asterisk, the open word's an empty line.
  const std::string expected =
      "Little one\r\n3\r\n3\r\nThe Sysop\r\n"
      "---------------------------------------------------- ACROSS\r\n"
      "1,1 CAT\r\nFeline\r\n*\r\n"
      "---------------------------------------------------- DOWN\r\n"
      "1,1 COW\r\nDairy animal\r\n\r\n"
      "---------------------------------------------------- END\r\n";
  EXPECT_EQ(FormatPuzzle(p), expected);
  EXPECT_FALSE(EveryWordSolved(p));
  // Sets the mark in the list alone; the grid stays as it was, since EveryWordSolved looks just at
  // the words.
  p.Down.at(0).Solved = true;
  EXPECT_TRUE(EveryWordSolved(p));
}

TEST(PuzzleWriter, WritesAnswersInCapitalsAndTheMakersStatusAsOpen) {
  Puzzle p;
  // The status lines hold one blank, which reads as unsolved and must come back as an empty line.
  auto lines = Make("12", "2", {"3,1 ice cream", "Cold", " "}, {"3,1 i", "Me", " "});
  ASSERT_EQ(Parse(Join(lines), p).Error, PuzzleError::None);
  std::string out = FormatPuzzle(p);
  // The line ends around the entry pin it to whole lines, so a leftover blank in the status would
  // fail too.
  EXPECT_NE(out.find("\r\n3,1 ICE CREAM\r\nCold\r\n\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\n3,1 I\r\nMe\r\n\r\n"), std::string::npos) << out;
}

std::string ExampleFile(const std::string& name) {
  // Binary mode keeps the CR LF pairs on every platform, which the byte comparison needs. A file
  // that cannot be opened gives an empty string, and the reader then refuses that as Invalid.
  std::ifstream in(testing::SourcePath("examples/door/" + name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PuzzleReader, ExamplePuzzlesLoadAndAreWrittenBackUnchanged) {
  struct Case {
    const char* File;
    int Size;
  };
  // One Size serves for both columns and rows, so these examples are square. To come back byte for
  // byte, a file also needs its answers in capitals, its words in row, then column order, no two
  // words of a direction on one start, and nothing after the end line.
  for (const Case& c : {Case{"ZWPUZZLE.BRK", 8}, Case{"ZWPUZZLE.SEA", 12}, Case{"ZWPUZZLE.BBS", 20},
                        Case{"ZWPUZZLE.MOR", 5}, Case{"ZWPUZZLE.REA", 7}, Case{"ZWPUZZLE.SOC", 9}}) {
    std::string bytes = ExampleFile(c.File);
    Puzzle p;
    ReadResult r = Parse(bytes, p);
    ASSERT_EQ(r.Error, PuzzleError::None) << c.File;
    EXPECT_EQ(p.Columns, c.Size) << c.File;
    EXPECT_EQ(p.Rows, c.Size) << c.File;
    EXPECT_FALSE(r.AllSolved) << c.File;
    EXPECT_GE(p.Across.count() + p.Down.count(), 8u) << c.File;
    EXPECT_EQ(FormatPuzzle(p), bytes) << c.File;
  }
}

// The examples a door starts with beside the three sparse ones: real
// crosswords, in which every letter square lies in both an across and a
// down word, and so every word crosses others.
TEST(PuzzleReader, TheInterlockingExamplesCheckEverySquare) {
  for (const char* file : {"ZWPUZZLE.MOR", "ZWPUZZLE.REA", "ZWPUZZLE.SOC"}) {
    Puzzle p;
    ASSERT_EQ(Parse(ExampleFile(file), p).Error, PuzzleError::None) << file;
    // One larger than the grid, so that the cells can be indexed from 1. Each entry counts the
    // words of that direction covering the cell.
    int across[kMaxGrid + 1][kMaxGrid + 1] = {}, down[kMaxGrid + 1][kMaxGrid + 1] = {};
    for (const PuzzleWord& w : p.Across) {
      for (size_t k = 0; k < w.Answer.size(); ++k) ++across[w.Column + k][w.Row];
    }
    for (const PuzzleWord& w : p.Down) {
      for (size_t k = 0; k < w.Answer.size(); ++k) ++down[w.Column][w.Row + k];
    }
    int letters = 0, checked = 0;
    for (int c = 1; c <= p.Columns; ++c) {
      for (int r = 1; r <= p.Rows; ++r) {
        // The sum is taken before the comparison, so a cell adds at most 1 however many words
        // cover it.
        letters += across[c][r] + down[c][r] > 0;
        checked += across[c][r] == 1 && down[c][r] == 1;
      }
    }
    // The division drops the remainder: a 5 by 5 puzzle gives 50 / 3 = 16 and so needs at least 17
    // letter squares.
    EXPECT_GT(letters, p.Columns * p.Rows * 2 / 3) << file;
    // Equal only if each letter square has exactly one across and one down word.
    EXPECT_EQ(checked, letters) << file;
    // Each grid has one piece: a word reaches every other through crossings.
    std::vector<const PuzzleWord*> words;
    for (const PuzzleWord& w : p.Across) words.push_back(&w);
    // Indexes below this are across words, the rest down words; crosses tells the direction from
    // that alone.
    size_t firstDown = words.size();
    for (const PuzzleWord& w : p.Down) words.push_back(&w);
    auto crosses = [&](size_t a, size_t b) {
      if ((a < firstDown) == (b < firstDown)) return false;
      // The lower index is the across word, so crosses gives the same answer for either order of
      // its arguments.
      const PuzzleWord& h = *words[std::min(a, b)];
      const PuzzleWord& v = *words[std::max(a, b)];
      // The down word's column must fall within the across word, and the across word's row within
      // the down word. With three letters each, an across word at 1,2 and a down word at 1,1
      // cross: 1 is in columns 1 to 3, and 2 in rows 1 to 3.
      return v.Column >= h.Column && v.Column < h.Column + static_cast<int>(h.Answer.size()) && h.Row >= v.Row &&
             h.Row < v.Row + static_cast<int>(v.Answer.size());
    };
    std::vector<bool> reached(words.size(), false);
    // The walk starts from the first word and follows crossings; the list is used as a stack, as
    // the order of visits does not matter.
    std::vector<size_t> next = {0};
    reached[0] = true;
    while (!next.empty()) {
      size_t a = next.back();
      next.pop_back();
      for (size_t b = 0; b < words.size(); ++b) {
        // Marked as it is pushed, so no word is pushed twice and the loop ends.
        if (!reached[b] && crosses(a, b)) reached[b] = true, next.push_back(b);
      }
    }
    // std::count returns a signed number, so the size is cast to compare like with like.
    EXPECT_EQ(std::count(reached.begin(), reached.end(), true), static_cast<long>(words.size())) << file;
  }
}

}  // namespace
}  // namespace zw::puzzle
