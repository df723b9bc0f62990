/*
 * Checks the rules for reading and writing puzzle text against strings held in memory. The tests
 * go from single lines through the whole parser to the crossing and grid checks, and end with the
 * formatter. Where a rule has several edges a table drives the test and a failure prints its row,
 * so a new edge needs just a new row.
 */
#include "puzzle/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zw::puzzle {
namespace {

// The last line gets its CR LF too, so no lines at all give an empty file and not a file with one
// empty line.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

TEST(Codec, PositionLines) {
  struct Case {
    const char* line;
    int column, row;
    const char* answer;
  };
  // The row's text begins with the comma: "12,20 X" gives ",20 X", which reads as 20. A line that
  // lacks the comma or the blank leaves the Position at its defaults, so its 0,0 was never read as
  // a number.
  const Case cases[] = {
      {"3,1 CAT", 3, 1, "CAT"},
      {"3,1 ICE CREAM", 3, 1, "ICE CREAM"},  // further blanks belong to the answer
      {"12,20 X", 12, 20, "X"},
      {"2, 5 AB", 2, 5, "5 AB"},  // the row's text runs past the first blank, the answer starts after it
      {"0.5,1.5 A", 1, 2, "A"},   // halves away from zero
      {"-1,1 A", -1, 1, "A"},
      {"1,1 ", 1, 1, ""},
      {"3 ,1CAT", 3, 1, ",1CAT"},  // a blank before the comma: the row is read from the comma on
      {"11 CAT", 0, 0, ""},        // no comma
      {"1,1CAT", 0, 0, ""},        // no blank
      {"", 0, 0, ""},
      {"---------------------------------------------------- DOWN", 0, 0, ""},
  };
  for (const Case& c : cases) {
    Position p = ParsePosition(c.line);
    EXPECT_EQ(p.column, c.column) << c.line;
    EXPECT_EQ(p.row, c.row) << c.line;
    EXPECT_EQ(p.answer, c.answer) << c.line;
  }
}

TEST(Codec, StatusLines) {
  struct Case {
    const char* line;
    Status status;
  };
  // The first character alone decides, so "*x" is solved and " and more" is open. A tab does not
  // count as a blank and makes the status bad.
  const Case cases[] = {
      {"", Status::Open},     {" ", Status::Open}, {" and more", Status::Open}, {"*", Status::Solved},
      {"*x", Status::Solved}, {"x", Status::Bad},  {"-", Status::Bad},          {"\t", Status::Bad},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseStatus(c.line), c.status) << '"' << c.line << '"';
}

// The parts of an Entry that the parser tests compare. Column and row are left out, as
// PositionLines covers how they are read.
struct Seen {
  Direction direction;
  int line;
  std::string answer;
  std::string clue;
  Status status;
  bool operator==(const Seen&) const = default;
};

// The test library finds this by argument type and uses it to print a failed comparison. The
// status is not printed, so two entries that look alike in the output may differ in it.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << (s.direction == Direction::Across ? "across" : "down") << " line " << s.line << " " << s.answer << " / "
      << s.clue;
}

// Runs the parser to its end, which complete() needs before it can be tested.
std::vector<Seen> EntriesOf(PuzzleParser& parser, size_t limit = 100) {
  std::vector<Seen> seen;
  while (std::optional<Entry> e = parser.Next()) {
    seen.push_back({e->direction, e->line, e->position.answer, e->clue, e->status});
    if (seen.size() >= limit) break;  // a parser that never ends fails below instead of hanging
  }
  return seen;
}

TEST(Codec, ParserGivesEachEntryWithItsLineNumber) {
  const std::string file = Join({"Title", "3", "2", "Author", "---- ACROSS", "1,1 CAT", "Feline", "*", "2,2 X", "", " ",
                                 "-", "2,1 AX", "Chopper", "x", "---- END", "never read"});
  text::TextLines lines(file);
  PuzzleParser parser(lines);
  EXPECT_EQ(parser.header().title, "Title");
  EXPECT_EQ(parser.header().columns, 3);
  EXPECT_EQ(parser.header().rows, 2);
  EXPECT_EQ(parser.header().author, "Author");
  EXPECT_EQ(EntriesOf(parser), (std::vector<Seen>{{Direction::Across, 6, "CAT", "Feline", Status::Solved},
                                                  {Direction::Across, 9, "X", "", Status::Open},
                                                  {Direction::Down, 13, "AX", "Chopper", Status::Bad}}));
  EXPECT_TRUE(parser.complete());
}

TEST(Codec, ParserEndsOnAFileWithoutItsEndLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Seen> entries;
  };
  const Case cases[] = {
      {"an empty file", {}, {{Direction::Across, 6, "", "", Status::Open}}},
      {"cut after an across entry",
       {"T", "3", "3", "A", "---- ACROSS", "1,1 CAT", "Feline", ""},
       {{Direction::Across, 6, "CAT", "Feline", Status::Open}, {Direction::Across, 9, "", "", Status::Open}}},
      {"cut inside a down entry",
       {"T", "3", "3", "A", "---- ACROSS", "1,1 CAT", "Feline", "", "---- DOWN", "1,1 COW"},
       {{Direction::Across, 6, "CAT", "Feline", Status::Open},
        {Direction::Down, 10, "COW", "", Status::Open},
        {Direction::Down, 13, "", "", Status::Open}}},
      // The header of an empty section stands where a position line belongs.
      {"an empty across section",
       {"T", "3", "3", "A", "---- ACROSS", "---- DOWN", "1,1 COW", "Moo", "", "---- END"},
       {{Direction::Across, 6, "", "1,1 COW", Status::Bad}, {Direction::Across, 9, "", "---- END", Status::Open}}},
  };
  for (const Case& c : cases) {
    const std::string file = Join(c.lines);
    text::TextLines lines(file);
    PuzzleParser parser(lines);
    EXPECT_EQ(EntriesOf(parser), c.entries) << c.what;
    EXPECT_FALSE(parser.complete()) << c.what;
  }
}

TEST(Codec, HeaderReaderReadsFourLinesOnly) {
  // Counts the calls on their way to the real line source, since a fifth read would not show in
  // the Header.
  struct Counted : text::LineSource {
    text::TextLines lines{"A title\r\n 12 columns\r\n7\r\nAn author\r\nline 5\r\n"};
    int read = 0;
    std::string NextLine() override {
      ++read;
      return lines.NextLine();
    }
  } counted;
  Header h = ReadHeader(counted);
  EXPECT_EQ(h.title, "A title");
  EXPECT_EQ(h.columns, 12);
  EXPECT_EQ(h.rows, 7);
  EXPECT_EQ(h.author, "An author");
  EXPECT_EQ(counted.read, 4);
}

Position At(int column, int row, std::string answer) { return Position{column, row, std::move(answer)}; }

TEST(Codec, CrossingRule) {
  struct Word {
    Position position;
    Direction direction;
  };
  const auto A = Direction::Across, D = Direction::Down;
  struct Case {
    const char* what;
    std::vector<Word> laid;
    Word next;
    bool fits;
  };
  // CAT across fills 1,1 to 3,1: TO from 3,1 is refused although the T agrees, while CAR down from
  // 1,1 meets the C and passes. CAT down fills 1,1 to 1,3, so AT from 1,2 agrees and AX differs at
  // 1,3. The NUL answers are built by count because a literal would end at the NUL and give an
  // empty string.
  const Case cases[] = {
      {"an empty grid", {}, {At(1, 1, "CAT"), A}, true},
      {"across beside across", {{At(1, 1, "CAT"), A}}, {At(1, 2, "DOG"), A}, true},
      {"across on an across cell", {{At(1, 1, "CAT"), A}}, {At(3, 1, "TO"), A}, false},
      {"across on the same start, same letters", {{At(1, 1, "CAT"), A}}, {At(1, 1, "CAT"), A}, false},
      {"down agrees with across", {{At(1, 1, "CAT"), A}}, {At(1, 1, "CAR"), D}, true},
      {"down differs from across", {{At(1, 1, "CAT"), A}}, {At(1, 1, "DOG"), D}, false},
      {"down differs only in case", {{At(1, 1, "CAT"), A}}, {At(1, 1, "cow"), D}, false},
      {"down over down, agreeing", {{At(1, 1, "CAT"), D}}, {At(1, 2, "AT"), D}, true},
      {"down over down, differing", {{At(1, 1, "CAT"), D}}, {At(1, 2, "AX"), D}, false},
      {"a NUL is a letter", {{At(2, 2, std::string(1, '\0')), A}}, {At(2, 1, "QZ"), D}, false},
      {"a NUL agrees with a NUL", {{At(2, 2, std::string(1, '\0')), A}}, {At(2, 2, std::string(1, '\0')), D}, true},
  };
  for (const Case& c : cases) {
    LetterMap letters;
    // Lay refuses nothing by itself, so the words of a row go in unchecked and Fits is asked about
    // the next word alone.
    for (const Word& w : c.laid) letters.Lay(w.position, w.direction);
    EXPECT_EQ(letters.Fits(c.next.position, c.next.direction), c.fits) << c.what;
  }
}

TEST(Codec, FitsTheGrid) {
  struct Case {
    Position position;
    Direction direction;
    bool fits;
  };
  // The last cell is the start plus the length minus one: CATS from 17 ends on 20 and fits, from
  // 18 it ends on 21. The X at 21,1 fails on its start, and the empty answer at 1,1 ends on column
  // 0.
  const Case cases[] = {
      {At(17, 1, "CATS"), Direction::Across, true}, {At(18, 1, "CATS"), Direction::Across, false},
      {At(1, 17, "CATS"), Direction::Down, true},   {At(20, 18, "CATS"), Direction::Down, false},
      {At(20, 20, "X"), Direction::Down, true},     {At(1, 1, std::string(21, 'A')), Direction::Across, false},
      {At(21, 1, "X"), Direction::Down, false},     {At(1, 1, ""), Direction::Across, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitsGrid(c.position, c.direction), c.fits)
        << c.position.column << "," << c.position.row << " " << c.position.answer.size();
  }
}

TEST(Codec, FormatterWritesEachWritersStatusLines) {
  Puzzle p;
  p.title = "Little one";
  p.columns = 3;
  p.rows = 3;
  p.author = "The Sysop";
  // The small letters have to come out as capitals.
  PuzzleWord cat{1, 1, "cat", "Feline", true};
  PuzzleWord cow{1, 1, "COW", "", false};
  PuzzleWord ow{2, 2, "OW", "Ouch", false};
  // The lists in p are still empty, so the two calls below show that the words come from the spans
  // alone.
  const PuzzleWord* across[] = {&cat};
  const PuzzleWord* down[] = {&ow, &cow};  // in the order given, not the lists' order
  const std::string head =
      "Little one\r\n3\r\n3\r\nThe Sysop\r\n"
      "---------------------------------------------------- ACROSS\r\n";
  const std::string downHeader = "---------------------------------------------------- DOWN\r\n";
  const std::string end = "---------------------------------------------------- END\r\n";
  EXPECT_EQ(FormatPuzzle(p, across, down, StatusLines::Progress),
            head + "1,1 CAT\r\nFeline\r\n*\r\n" + downHeader + "2,2 OW\r\nOuch\r\n\r\n1,1 COW\r\n\r\n\r\n" + end);
  // Blank leaves out the progress: the solved cat gets the same single blank as the open words.
  EXPECT_EQ(FormatPuzzle(p, across, down, StatusLines::Blank),
            head + "1,1 CAT\r\nFeline\r\n \r\n" + downHeader + "2,2 OW\r\nOuch\r\n \r\n1,1 COW\r\n\r\n \r\n" + end);
  // COW starts in row 1 and OW in row 2, so the list gives COW first although OW goes in before
  // it.
  p.across.Insert(cat);
  p.down.Insert(ow);
  p.down.Insert(cow);
  EXPECT_EQ(FormatPuzzle(p),
            head + "1,1 CAT\r\nFeline\r\n*\r\n" + downHeader + "1,1 COW\r\n\r\n\r\n2,2 OW\r\nOuch\r\n\r\n" + end);
}

}  // namespace
}  // namespace zw::puzzle
