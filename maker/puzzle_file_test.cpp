/*
 * Checks the reader and the writer of puzzle files as text in and text out, without touching a
 * disk. The reader's tests start from one small valid file and change single lines of it, then
 * look up a word or compare the error and the line it names. The writer's tests build a grid, let
 * SyncWords make its words, give some of them clues and compare the file and the messages. Two
 * tests join both sides and read back what was written.
 */
#include "maker/puzzle_file.h"

#include <gtest/gtest.h>

#include "maker/test_support.h"
#include "maker/words.h"

namespace zw::maker {
namespace {

using Error = LoadError;
using testing::PuzzleOf;

const std::string kRule(52, '-');

// Puts the line end after the last line as well, as the writer does.
std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Lines 1-19 of a small valid file: 3 columns, 2 rows.
std::vector<std::string> BaseLines() {
  return {
      "Test Puzzle",      // 1
      "3",                // 2
      "2",                // 3
      "Jo Maker",         // 4
      kRule + " ACROSS",  // 5
      "1,1 CAT",          // 6
      "Feline",           // 7
      " ",                // 8
      "2,2 X",            // 9
      "Letter",           // 10
      "*",                // 11
      kRule + " DOWN",    // 12
      "2,1 AX",           // 13
      "Chopper",          // 14
      "",                 // 15
      "3,1 T",            // 16
      "",                 // 17 an empty clue is fine here
      " ",                // 18
      kRule + " END",     // 19
  };
}

// An edit never moves other lines, so the numbers in BaseLines hold for all the edits of a case.
struct Edit {
  int Line;  // from 1; replaced, or removed with the rest when cut is set
  std::string Text;
  bool Cut = false;
};

// Applies the edits in order. A cut at line n keeps n - 1 lines, so a cut at 19 drops just the end
// line and a cut at 1 leaves an empty file.
std::string FileWith(const std::vector<Edit>& edits) {
  std::vector<std::string> lines = BaseLines();
  for (const Edit& e : edits) {
    if (e.Cut) {
      lines.resize(static_cast<size_t>(e.Line - 1));
    } else {
      lines[static_cast<size_t>(e.Line - 1)] = e.Text;
    }
  }
  return Join(lines);
}

TEST(MakerReaderTest, ReadsAFileWholly) {
  LoadResult r = ParsePuzzleFile(FileWith({}));
  ASSERT_EQ(r.Error, Error::kNone);
  const puzzle::Puzzle& p = r.Puzzle;
  EXPECT_EQ(p.Title, "Test Puzzle");
  EXPECT_EQ(p.Author, "Jo Maker");
  EXPECT_EQ(p.Columns, 3);
  EXPECT_EQ(p.Rows, 2);
  ASSERT_EQ(p.Across.count(), 2u);
  EXPECT_EQ(p.Across.at(0).Answer, "CAT");
  EXPECT_EQ(p.Across.at(0).Clue, "Feline");
  EXPECT_FALSE(p.Across.at(0).Solved);
  EXPECT_EQ(p.Across.at(1).Answer, "X");
  EXPECT_TRUE(p.Across.at(1).Solved);
  ASSERT_EQ(p.Down.count(), 2u);
  EXPECT_EQ(p.Down.at(0).Answer, "AX");
  EXPECT_EQ(p.Down.at(1).Answer, "T");
  EXPECT_EQ(p.Down.at(1).Clue, "");
  std::string grid;
  for (int row = 1; row <= 2; ++row) {
    for (int c = 1; c <= 3; ++c) grid += static_cast<char>(p.Grid.at(c, row));
  }
  // Squares that no word covers are blocks: on row 2 just the X is a letter, shared by the across
  // X and the down AX.
  EXPECT_EQ(grid, "CAT\xDBX\xDB");
  EXPECT_EQ(ParsePuzzleFile(Join(BaseLines(), "\n")).Error, Error::kNone);  // LF only
}

// The edits for one file that must load, and one word expected in it, found by its list and
// starting square.
struct AcceptCase {
  const char* Name;
  std::vector<Edit> Edits;
  bool Across;  // which list the checked word is in
  int Column, Row;
  std::string Answer;
  std::string Clue;
  bool Solved;
};

class MakerReaderAcceptTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(MakerReaderAcceptTest, Accepts) {
  const AcceptCase& c = GetParam();
  LoadResult r = ParsePuzzleFile(FileWith(c.Edits));
  ASSERT_EQ(r.Error, Error::kNone) << c.Name << ": line " << r.Line;
  const puzzle::PuzzleWord* w = (c.Across ? r.Puzzle.Across : r.Puzzle.Down).Find(c.Column, c.Row);
  // Stops here when the word is missing, since the lines below go through the pointer.
  ASSERT_NE(w, nullptr) << c.Name;
  EXPECT_EQ(w->Answer, c.Answer) << c.Name;
  EXPECT_EQ(w->Clue, c.Clue) << c.Name;
  EXPECT_EQ(w->Solved, c.Solved) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakerReaderAcceptTest,
    ::testing::Values(
        AcceptCase{"blanks belong to the answer",
                   {{2, "12"}, {6, "3,1 ICE CREAM"}, {16, "3,1 I"}},
                   true,
                   3,
                   1,
                   "ICE CREAM",
                   "Feline",
                   false},
        AcceptCase{"the last column", {{2, "12"}, {6, "12,1 X"}}, true, 12, 1, "X", "Feline", false},
        AcceptCase{
            "a clue starting with * is no flag", {{7, "*starred"}, {8, ""}}, true, 1, 1, "CAT", "*starred", false},
        AcceptCase{"an empty across clue", {{7, ""}}, true, 1, 1, "CAT", "", false},
        AcceptCase{"a flag line of * and more", {{8, "*solved"}}, true, 1, 1, "CAT", "Feline", true},
        AcceptCase{
            "small letters stay", {{6, "1,1 cat"}, {13, "2,1 aX"}, {16, "3,1 t"}}, true, 1, 1, "cat", "Feline", false},
        AcceptCase{"a rounded position", {{6, "0.6,1.4 CAT"}}, true, 1, 1, "CAT", "Feline", false},
        AcceptCase{"a word past the declared columns but inside the grid",
                   {{6, "2,1 ATOM"}, {13, "2,2 X"}},
                   true,
                   2,
                   1,
                   "ATOM",
                   "Feline",
                   false},
        AcceptCase{"a long answer and clue are cut",
                   {{2, "20"}, {6, "1,1 CATDEFGHIJKLMNOPQ"}, {7, std::string(80, 'c')}},
                   true,
                   1,
                   1,
                   "CATDEFGHIJKLMNOPQ",
                   std::string(75, 'c'),
                   false},
        AcceptCase{"a second down word on the same start is dropped",
                   {{16, "2,1 A"}, {17, "second"}},
                   false,
                   2,
                   1,
                   "AX",
                   "Chopper",
                   false},
        AcceptCase{"down words may overlap when they agree", {{3, "3"}, {16, "2,2 XY"}}, false, 2, 2, "XY", "", false},
        AcceptCase{"nothing after the end line is read", {{19, kRule + " END"}}, false, 3, 1, "T", "", false}));

TEST(MakerReaderTest, CutsTitleAndAuthorAndIgnoresWhatFollowsTheEnd) {
  std::vector<std::string> lines = BaseLines();
  lines[0] = std::string(70, 't');
  lines[3] = std::string(61, 'a');
  // Either extra line would be refused as a position, so a clean load shows that reading stopped
  // at the end line.
  lines.push_back("garbage");
  lines.push_back("x,y");
  LoadResult r = ParsePuzzleFile(Join(lines));
  ASSERT_EQ(r.Error, Error::kNone);
  EXPECT_EQ(r.Puzzle.Title, std::string(60, 't'));
  EXPECT_EQ(r.Puzzle.Author, std::string(60, 'a'));
}

// A file that must be refused. Line is 0 for a size below 1, as the error itself tells which size
// it was.
struct RefuseCase {
  const char* Name;
  std::vector<Edit> Edits;
  // Qualified because the member has the same name as the type.
  maker::Error Error;
  int Line;
};

class MakerReaderRefuseTest : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(MakerReaderRefuseTest, Refuses) {
  const RefuseCase& c = GetParam();
  LoadResult r = ParsePuzzleFile(FileWith(c.Edits));
  EXPECT_EQ(r.Error, c.Error) << c.Name;
  EXPECT_EQ(r.Line, c.Line) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakerReaderRefuseTest,
    ::testing::Values(RefuseCase{"no columns", {{2, "0"}}, Error::kColumns, 0},
                      RefuseCase{"columns without digits", {{2, "none"}}, Error::kColumns, 0},
                      RefuseCase{"negative columns", {{2, "-3"}}, Error::kColumns, 0},
                      RefuseCase{"no rows", {{3, "0.4"}}, Error::kRows, 0},
                      RefuseCase{"more columns than the grid", {{2, "21"}}, Error::kLine, 2},
                      RefuseCase{"more rows than the grid", {{3, "25"}}, Error::kLine, 3},
                      RefuseCase{"column 0", {{6, "0,1 CAT"}}, Error::kLine, 6},
                      RefuseCase{"a column past the columns", {{6, "4,1 C"}}, Error::kLine, 6},
                      RefuseCase{"a row past the rows", {{9, "2,3 X"}}, Error::kLine, 9},
                      RefuseCase{"no blank, so no answer", {{6, "1,1CAT"}}, Error::kLine, 6},
                      RefuseCase{"no comma", {{6, "1 1 CAT"}}, Error::kLine, 6},
                      RefuseCase{"an empty answer", {{6, "1,1 "}}, Error::kLine, 6},
                      RefuseCase{"a bad flag line", {{8, "x"}}, Error::kLine, 8},
                      RefuseCase{"a second across word on the first", {{9, "2,1 AB"}}, Error::kLine, 11},
                      RefuseCase{"a down letter that differs", {{13, "2,1 AY"}}, Error::kLine, 15},
                      RefuseCase{"a bad down flag line", {{18, "-"}}, Error::kLine, 18},
                      RefuseCase{"an across word past the grid", {{2, "20"}, {6, "18,1 CATS"}}, Error::kLine, 8},
                      RefuseCase{"an across word too long for any grid",
                                 {{2, "20"}, {6, "1,1 " + std::string(30, 'A')}},
                                 Error::kLine,
                                 8},
                      RefuseCase{"a down word past the grid", {{3, "20"}, {16, "3,18 TOPS"}}, Error::kLine, 18},
                      RefuseCase{"an empty across section", {{6, kRule + " DOWN"}}, Error::kLine, 6},
                      RefuseCase{"an empty down section", {{13, kRule + " END"}}, Error::kLine, 13},
                      RefuseCase{"a file ending inside an entry", {{11, "", true}}, Error::kLine, 12},
                      RefuseCase{"a file without its end line", {{19, "", true}}, Error::kLine, 19},
                      RefuseCase{"an empty file", {{1, "", true}}, Error::kColumns, 0}));

TEST(MakerReaderTest, KeepsWhatWasReadBeforeARefusal) {
  // The down AY clashes with the X on 2,2, so both across words are already in when reading stops.
  LoadResult r = ParsePuzzleFile(FileWith({{13, "2,1 AY"}}));
  ASSERT_EQ(r.Error, Error::kLine);
  EXPECT_EQ(r.Puzzle.Columns, 3);
  EXPECT_EQ(r.Puzzle.Across.count(), 2u);
  EXPECT_EQ(r.Puzzle.Down.count(), 0u);
  r = ParsePuzzleFile(FileWith({{2, "40"}}));
  // The reader refuses 40 before storing it, so the puzzle still has the 0 it began with.
  EXPECT_EQ(r.Puzzle.Columns, 0);  // a size beyond the grid is never kept
}

TEST(MakerReaderTest, LinesAreCutAt255) {
  std::vector<std::string> lines = BaseLines();
  // The rest of the long line must be thrown away, not handed on as the next line: there it would
  // stand as a status line and be refused.
  lines[6] = std::string(300, 'c');
  LoadResult r = ParsePuzzleFile(Join(lines));
  ASSERT_EQ(r.Error, Error::kNone);
  EXPECT_EQ(r.Puzzle.Across.at(0).Clue, std::string(75, 'c'));
}

TEST(MakerWriterTest, WritesEveryRunWithExactLines) {
  // The small x is written as a capital, in TX and in the word on 3,2.
  puzzle::Puzzle p = PuzzleOf({
      "CAT",
      "O#x",
  });
  p.Title = "Title";
  p.Author = "Author";
  // Makes the words that the following lines give clues to; Find has nothing to return for a run
  // without one.
  SyncWords(p);
  p.Across.Find(1, 1)->Clue = "Feline";
  p.Down.Find(1, 1)->Clue = "Company";
  p.Down.Find(3, 1)->Clue = "Texas";
  // a word the grid no longer holds and a word the lists do not know yet
  p.Across.Find(3, 2)->Answer = "OLD";
  // A word on the block at 2,2, where the grid has no run, so the save must pass it over.
  puzzle::PuzzleWord stale;
  stale.Column = 2;
  stale.Row = 2;
  stale.Answer = "GONE";
  stale.Clue = "never written";
  p.Across.Insert(stale);
  // Rebuilds the down list without the word in column 2, so that the save meets a run its list
  // does not know.
  p.Down = [&] {
    puzzle::WordList kept;
    for (const auto& w : p.Down) {
      if (w.Column != 2) kept.Insert(w);
    }
    return kept;
  }();
  // The expected status line is a single blank all the same.
  p.Down.Find(1, 1)->Solved = true;  // never written as solved
  SaveText out = FormatPuzzleFile(p);
  EXPECT_EQ(out.File, "Title\r\n3\r\n2\r\nAuthor\r\n" + kRule +
                          " ACROSS\r\n"
                          "1,1 CAT\r\nFeline\r\n \r\n" +
                          kRule +
                          " DOWN\r\n"
                          "1,1 CO\r\nCompany\r\n \r\n"
                          "3,1 TX\r\nTexas\r\n \r\n" +
                          kRule + " END\r\n");
  // The one-letter runs O, x and A, each in a longer word the other way, have no clue: left out.
  EXPECT_EQ(out.Messages, (std::vector<std::string>{"----- ACROSS -----", "------ DOWN ------", "------ END ------"}));
  ASSERT_NE(p.Down.Find(2, 1), nullptr);  // the save gave the new run a word
  // The answer is taken from the grid again, and the OLD put in above is gone.
  EXPECT_EQ(p.Across.Find(3, 2)->Answer, "X");
}

TEST(MakerWriterTest, AOneLetterRunIsLeftOutOnlyWithoutAClueAndInsideALongerWord) {
  // Z has blocks beside and below it, so it is a run of one letter both across and down.
  puzzle::Puzzle p = PuzzleOf({
      "CAT#Z",
      "O####",
  });
  SyncWords(p);
  p.Across.Find(1, 1)->Clue = "Feline";
  p.Down.Find(1, 1)->Clue = "Company";
  p.Down.Find(2, 1)->Clue = "First letter";
  SaveText out = FormatPuzzleFile(p);
  EXPECT_NE(out.File.find("\r\n2,1 A\r\nFirst letter\r\n"), std::string::npos);  // its clue keeps it
  EXPECT_EQ(out.File.find("\r\n3,1 T\r\n"), std::string::npos);                  // in CAT, no clue
  EXPECT_EQ(out.File.find("\r\n1,2 O\r\n"), std::string::npos);                  // in CO, no clue
  // A lone letter lies in no other word: both its words are written, each missing its clue.
  EXPECT_NE(out.File.find(" ACROSS\r\n1,1 CAT\r\nFeline\r\n \r\n5,1 Z\r\n\r\n \r\n"), std::string::npos) << out.File;
  EXPECT_NE(out.File.find("\r\n5,1 Z\r\n\r\n \r\n" + kRule + " END"), std::string::npos) << out.File;
  // Z is reported once in each section. The runs that were left out for T and O are not reported
  // as missing a clue.
  EXPECT_EQ(out.Messages, (std::vector<std::string>{"----- ACROSS -----", "Clue missing for Z", "------ DOWN ------",
                                                    "Clue missing for Z", "------ END ------"}));
}

TEST(MakerWriterTest, AcrossInReadingOrderDownColumnByColumn) {
  // Across, the A on row 1 comes before BA on row 2. Down, the B of column 1 comes before AA,
  // though AA starts a row higher.
  puzzle::Puzzle p = PuzzleOf({
      "_A",
      "BA",
  });
  SyncWords(p);
  testing::ClueEveryWord(p);  // so the one-letter runs are written
  std::string file = FormatPuzzleFile(p).File;
  // The line end is part of the search, so "2,1 A" does not match "2,1 AA", nor "1,2 B" the entry
  // "1,2 BA".
  auto at = [&](const char* entry) { return file.find(std::string(entry) + "\r\n"); };
  EXPECT_LT(at("2,1 A"), at("1,2 BA"));
  EXPECT_LT(at("1,2 B"), at("2,1 AA"));
  EXPECT_LT(at(" ACROSS"), at("2,1 A"));
  EXPECT_LT(at(" DOWN"), at("1,2 B"));
}

TEST(MakerWriterTest, SavedPuzzleLoadsBackTheSame) {
  puzzle::Puzzle p = PuzzleOf({
      "SEA#",
      "O_NO",
      "#ICE",
  });
  p.Title = "Round trip";
  p.Author = "Me";
  SyncWords(p);
  // Without clues the one-letter runs inside longer words would be left out, and the word counts
  // below would differ.
  testing::ClueEveryWord(p);
  LoadResult r = ParsePuzzleFile(FormatPuzzleFile(p).File);
  ASSERT_EQ(r.Error, Error::kNone) << r.Line;
  EXPECT_EQ(r.Puzzle.Title, p.Title);
  EXPECT_EQ(r.Puzzle.Columns, p.Columns);
  EXPECT_EQ(r.Puzzle.Rows, p.Rows);
  for (int row = 1; row <= p.Rows; ++row) {
    for (int c = 1; c <= p.Columns; ++c) {
      bool letter = IsLetter(p.Grid.at(c, row));
      // The file holds words and no empty squares, so the open square on 2,2 comes back as a
      // block.
      EXPECT_EQ(r.Puzzle.Grid.at(c, row), letter ? p.Grid.at(c, row) : puzzle::kBlock) << c << "," << row;
    }
  }
  // Compares the lists by index, so the words must come back in the same order too.
  for (auto [mine, theirs] : {std::pair{&p.Across, &r.Puzzle.Across}, std::pair{&p.Down, &r.Puzzle.Down}}) {
    ASSERT_EQ(mine->count(), theirs->count());
    for (size_t i = 0; i < mine->count(); ++i) {
      EXPECT_EQ(mine->at(i).Answer, theirs->at(i).Answer);
      EXPECT_EQ(mine->at(i).Clue, theirs->at(i).Clue);
    }
  }
}

TEST(MakerWriterTest, APuzzleWithoutLettersSavesButDoesNotLoad) {
  puzzle::Puzzle p = PuzzleOf({"__", "__"});
  SaveText out = FormatPuzzleFile(p);
  LoadResult r = ParsePuzzleFile(out.File);
  EXPECT_EQ(r.Error, Error::kLine);
  EXPECT_EQ(r.Line, 6);
}

}  // namespace
}  // namespace zw::maker
