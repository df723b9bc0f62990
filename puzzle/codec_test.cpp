/*
 * Checks the text form of a puzzle both ways: single position and status lines, whole files walked
 * entry by entry, the rules for where a word may lie, and the text written back. Each table test
 * runs one loop over its cases and prints the input or a label when a case fails. The file tests
 * join lines into a string, wrap it in a line source, build the parser on that and drain it, and
 * ask whether the file was complete only after the drain.
 */
#include "puzzle/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zw::puzzle {
namespace {

// The last line gets its line end too, and an empty list gives an empty string, which is how the
// empty file case below is made.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

TEST(Codec, PositionLines) {
  struct Case {
    const char* Line;
    int Column, Row;
    const char* Answer;
  };
  // A line without a comma or a blank gives column 0, row 0 and no answer. Numbers are not checked
  // against the grid here: -1 comes through as it stands.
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
    Position p = ParsePosition(c.Line);
    EXPECT_EQ(p.Column, c.Column) << c.Line;
    EXPECT_EQ(p.Row, c.Row) << c.Line;
    EXPECT_EQ(p.Answer, c.Answer) << c.Line;
  }
}

TEST(Codec, StatusLines) {
  struct Case {
    const char* Line;
    puzzle::Status Status;
  };
  // The first character decides and the rest is ignored, so "*x" is solved and " and more" is
  // open. A tab does not count as a blank.
  const Case cases[] = {
      {"", Status::Open},     {" ", Status::Open}, {" and more", Status::Open}, {"*", Status::Solved},
      {"*x", Status::Solved}, {"x", Status::Bad},  {"-", Status::Bad},          {"\t", Status::Bad},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseStatus(c.Line), c.Status) << '"' << c.Line << '"';
}

// An entry flattened for comparing. Column and row are not kept, so the parser tests pin the line
// number and the texts instead.
struct Seen {
  // Qualified because the member takes the type's own name, which may not change its meaning
  // inside the struct.
  puzzle::Direction Direction;
  int Line;
  std::string Answer;
  std::string Clue;
  puzzle::Status Status;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Seen.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << (s.Direction == Direction::Across ? "across" : "down") << " line " << s.Line << " " << s.Answer << " / "
      << s.Clue;
}

// Takes the parser by reference and leaves it at its end, so the caller can still ask complete()
// afterwards.
std::vector<Seen> EntriesOf(PuzzleParser& parser, size_t limit = 100) {
  std::vector<Seen> seen;
  while (std::optional<Entry> e = parser.Next()) {
    seen.push_back({e->Direction, e->Line, e->Position.Answer, e->Clue, e->Status});
    if (seen.size() >= limit) break;  // a parser that never ends fails below instead of hanging
  }
  return seen;
}

TEST(Codec, ParserGivesEachEntryWithItsLineNumber) {
  // Lines count from 1 and an entry carries the number of its position line: CAT stands on 6 and X
  // on 9, three lines apart. The single dash on 12 is enough to start the down section, so AX is
  // on 13.
  const std::string file = Join({"Title", "3", "2", "Author", "---- ACROSS", "1,1 CAT", "Feline", "*", "2,2 X", "", " ",
                                 "-", "2,1 AX", "Chopper", "x", "---- END", "never read"});
  text::TextLines lines(file);
  PuzzleParser parser(lines);
  // The header can be read before the first call of Next.
  EXPECT_EQ(parser.header().Title, "Title");
  EXPECT_EQ(parser.header().Columns, 3);
  EXPECT_EQ(parser.header().Rows, 2);
  EXPECT_EQ(parser.header().Author, "Author");
  EXPECT_EQ(EntriesOf(parser), (std::vector<Seen>{{Direction::Across, 6, "CAT", "Feline", Status::Solved},
                                                  {Direction::Across, 9, "X", "", Status::Open},
                                                  {Direction::Down, 13, "AX", "Chopper", Status::Bad}}));
  EXPECT_TRUE(parser.complete());
}

TEST(Codec, ParserEndsOnAFileWithoutItsEndLine) {
  struct Case {
    const char* What;
    std::vector<std::string> Lines;
    std::vector<Seen> Entries;
  };
  // A file cut short still gives one last open entry with no answer, numbered where the next
  // position line would stand: 6 for the empty file, 9 after one whole entry, 13 when the cut
  // falls inside the entry at 10. With an empty section the lines shift: DOWN is taken as a
  // position, "1,1 COW" as its clue and "Moo" as its status, hence Bad, and END is then eaten as a
  // clue.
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
    const std::string file = Join(c.Lines);
    text::TextLines lines(file);
    PuzzleParser parser(lines);
    EXPECT_EQ(EntriesOf(parser), c.Entries) << c.What;
    EXPECT_FALSE(parser.complete()) << c.What;
  }
}

TEST(Codec, HeaderReaderReadsFourLinesOnly) {
  // Wraps a real line source only to count the reads. The second line also shows that a leading
  // blank and the text after a number do no harm: " 12 columns" gives 12.
  struct Counted : text::LineSource {
    text::TextLines Lines{"A title\r\n 12 columns\r\n7\r\nAn author\r\nline 5\r\n"};
    int Read = 0;
    std::string NextLine() override {
      ++Read;
      return Lines.NextLine();
    }
  } counted;
  Header h = ReadHeader(counted);
  EXPECT_EQ(h.Title, "A title");
  EXPECT_EQ(h.Columns, 12);
  EXPECT_EQ(h.Rows, 7);
  EXPECT_EQ(h.Author, "An author");
  // A fifth read would swallow the line that whoever reads on from the same source expects next.
  EXPECT_EQ(counted.Read, 4);
}

// The answer is a std::string so that a case can pass a single NUL, which a plain C string would
// cut to nothing.
Position At(int column, int row, std::string answer) { return Position{column, row, std::move(answer)}; }

TEST(Codec, CrossingRule) {
  struct Word {
    puzzle::Position Position;
    puzzle::Direction Direction;
  };
  const auto A = Direction::Across, D = Direction::Down;
  struct Case {
    const char* What;
    std::vector<Word> Laid;
    Word Next;
    bool Fits;
  };
  // An across word is refused on a square another across word holds even when the letter agrees,
  // as with the T of TO on the T of CAT. A down word may share squares with across and down words
  // alike, as long as the letters match byte for byte. The NUL cases show that a laid NUL counts
  // as taken, so zero cannot stand for a free square.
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
    // A new map for each case, or letters of an earlier case would decide a later one.
    LetterMap letters;
    for (const Word& w : c.Laid) letters.Lay(w.Position, w.Direction);
    EXPECT_EQ(letters.Fits(c.Next.Position, c.Next.Direction), c.Fits) << c.What;
  }
}

TEST(Codec, FitsTheGrid) {
  struct Case {
    puzzle::Position Position;
    puzzle::Direction Direction;
    bool Fits;
  };
  // The last square is start + length - 1 and may be 20 at most: 17 + 4 - 1 = 20 fits, 18 + 4 - 1
  // = 21 does not. The starting square must lie on the grid as well, and an empty answer fits
  // nowhere.
  const Case cases[] = {
      {At(17, 1, "CATS"), Direction::Across, true}, {At(18, 1, "CATS"), Direction::Across, false},
      {At(1, 17, "CATS"), Direction::Down, true},   {At(20, 18, "CATS"), Direction::Down, false},
      {At(20, 20, "X"), Direction::Down, true},     {At(1, 1, std::string(21, 'A')), Direction::Across, false},
      {At(21, 1, "X"), Direction::Down, false},     {At(1, 1, ""), Direction::Across, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitsGrid(c.Position, c.Direction), c.Fits)
        << c.Position.Column << "," << c.Position.Row << " " << c.Position.Answer.size();
  }
}

TEST(Codec, FormatterWritesEachWritersStatusLines) {
  Puzzle p;
  p.Title = "Little one";
  p.Columns = 3;
  p.Rows = 3;
  p.Author = "The Sysop";
  // Small letters on purpose: the expected text has CAT, so the formatter writes capitals.
  PuzzleWord cat{1, 1, "cat", "Feline", true};
  PuzzleWord cow{1, 1, "COW", "", false};
  PuzzleWord ow{2, 2, "OW", "Ouch", false};
  const PuzzleWord* across[] = {&cat};
  const PuzzleWord* down[] = {&ow, &cow};  // in the order given, not the lists' order
  const std::string head =
      "Little one\r\n3\r\n3\r\nThe Sysop\r\n"
      "---------------------------------------------------- ACROSS\r\n";
  const std::string downHeader = "---------------------------------------------------- DOWN\r\n";
  const std::string end = "---------------------------------------------------- END\r\n";
  // Progress writes "*" under a solved word and an empty line under an open one; Blank writes a
  // single blank under both.
  EXPECT_EQ(FormatPuzzle(p, across, down, StatusLines::Progress),
            head + "1,1 CAT\r\nFeline\r\n*\r\n" + downHeader + "2,2 OW\r\nOuch\r\n\r\n1,1 COW\r\n\r\n\r\n" + end);
  EXPECT_EQ(FormatPuzzle(p, across, down, StatusLines::Blank),
            head + "1,1 CAT\r\nFeline\r\n \r\n" + downHeader + "2,2 OW\r\nOuch\r\n \r\n1,1 COW\r\n\r\n \r\n" + end);
  // The short form takes the puzzle's own lists and marks progress. The down words go in as 2,2
  // then 1,1 and must come out the other way round, so the order is the list's and not that of
  // insertion.
  p.Across.Insert(cat);
  p.Down.Insert(ow);
  p.Down.Insert(cow);
  EXPECT_EQ(FormatPuzzle(p),
            head + "1,1 CAT\r\nFeline\r\n*\r\n" + downHeader + "1,1 COW\r\n\r\n\r\n2,2 OW\r\nOuch\r\n\r\n" + end);
}

}  // namespace
}  // namespace zw::puzzle
