/*
 * Tests detection, import and export together, through the real readers and writers. One small
 * door file, kDoor, feeds the round trips: it is exported, recognised, imported again and compared
 * with its own bytes. Square and Jpz build crosswords of a chosen size for the tests of the
 * limits, where each file is held to the wording of its refusal.
 */
#include "formats/formats.h"

#include <gtest/gtest.h>

#include "formats/ipuz.h"
#include "formats/puz.h"
#include "tests/support/crosswords.h"
#include "tests/support/zip.h"

namespace zw::formats {
namespace {

using namespace std::string_literals;

// Code page 437 in the title and clues (é, ½), and text that looks like markup.
const std::string kDoor =
    "Caf\x82 <b>&</b> bar\r\n3\r\n3\r\nTester\r\n---------------------------------------------------- ACROSS\r\n"
    "1,1 CAT\r\nPet, \xab price\r\n\r\n1,3 BOW\r\nQ&A <i>front</i> &amp;\r\n\r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 CAB\r\nTaxi\r\n\r\n3,1 TOW\r\nPull \"gently\"\r\n\r\n"
    "---------------------------------------------------- END\r\n";

// A .puz is known by a mark found at any place, so junk ahead of it does not matter; a byte order
// mark and leading space are skipped before the text formats are tried. What nothing else claims,
// even an empty file, is the door's.
TEST(Formats, EachIsRecognisedByItsContent) {
  std::string puz = Export(Import(kDoor).Value, Format::Puz).Value;
  struct Case {
    std::string Bytes;
    formats::Format Format;
  } cases[] = {
      {puz, Format::Puz},
      {"junk before " + puz, Format::Puz},
      {"PK\x03\x04", Format::Jpz},
      {"\xef\xbb\xbf<?xml version=\"1.0\"?><crossword-compiler/>", Format::Jpz},
      {"\r\n  <Across Puzzle V2>", Format::AcrossText},
      {"\xef\xbb\xbf {\"version\": \"http://ipuz.org/v2\"}", Format::Ipuz},
      {"ipuz({})", Format::Ipuz},
      {kDoor, Format::Door},
      {"", Format::Door},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectFormat(c.Bytes), c.Format) << c.Bytes.substr(0, 40);
}

TEST(Formats, TheDoorsFormatThroughPuzAndIpuzAndBackIsTheSamePuzzle) {
  Outcome<puzzle::Puzzle> door = Import(kDoor);
  ASSERT_TRUE(door.ok()) << door.Refusal;
  for (Format format : {Format::Door, Format::Puz, Format::Ipuz}) {
    SCOPED_TRACE(std::string(FormatName(format)));
    Outcome<std::string> written = Export(door.Value, format);
    ASSERT_TRUE(written.ok()) << written.Refusal;
    EXPECT_TRUE(written.Warnings.empty());
    EXPECT_EQ(DetectFormat(written.Value), format);
    Outcome<puzzle::Puzzle> back = Import(written.Value);
    ASSERT_TRUE(back.ok()) << back.Refusal;
    EXPECT_TRUE(back.Warnings.empty()) << back.Warnings[0];
    // Compared as door bytes, so the code page 437 letters, the text that looks like markup and
    // the line ends all have to survive the other format and the way back.
    EXPECT_EQ(Export(back.Value, Format::Door).Value, kDoor);
  }
}

TEST(Formats, AnExportedPuzCarriesTheChecksumsOfWhatItHolds) {
  Outcome<std::string> puz = Export(Import(kDoor).Value, Format::Puz);
  ASSERT_TRUE(puz.ok());
  // The s suffix makes this a four-byte string with its NUL; a plain literal would stop at three.
  EXPECT_EQ(puz.Value.substr(0x18, 4), "1.3\0"s);
  EXPECT_EQ(WithPuzChecksums(puz.Value).Value, puz.Value);  // setting them again changes nothing
  Outcome<Crossword> read = ReadPuz(puz.Value);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.Warnings.empty());
  // The door's byte 0x82 is é in code page 437, and a Crossword holds it as UTF-8.
  EXPECT_EQ(read.Value.Title, "Café <b>&</b> bar");
}

TEST(Formats, SolvedWordsComeBackUnsolved) {
  std::string solved = kDoor;
  // The 8 characters are "Taxi" and two line ends; the new text puts a "*" on the blank line,
  // which the door's reader takes as the mark of a solved word.
  solved.replace(solved.find("Taxi\r\n\r\n"), 8, "Taxi\r\n*\r\n");
  Outcome<puzzle::Puzzle> door = Import(solved);
  ASSERT_TRUE(door.ok());
  ASSERT_TRUE(door.Value.Down.Find(1, 1)->Solved);
  Outcome<puzzle::Puzzle> back = Import(Export(door.Value, Format::Puz).Value);
  ASSERT_TRUE(back.ok());
  EXPECT_FALSE(back.Value.Down.Find(1, 1)->Solved);
}

TEST(Formats, RefusalsOfTheDoorsOwnReaderAndOfSize) {
  EXPECT_EQ(Import("Title\r\n0\r\n3\r\n").Refusal, "Error loading Puzzle. Please inform sysop");
  // One limit on two paths: "{" is detected as ipuz and refused in ReadCrossword, "x" as the
  // door's own and refused in Import itself. kMaxFileSize is 4 << 20, or 4194304, so one byte more
  // is the first size refused.
  EXPECT_EQ(Import(std::string(kMaxFileSize + 1, '{')).Refusal,
            "The file is too large for a crossword (4194305 bytes)");
  EXPECT_EQ(Import(std::string(kMaxFileSize + 1, 'x')).Refusal,
            "The file is too large for a crossword (4194305 bytes)");
  EXPECT_EQ(Export(Import(kDoor).Value, Format::Jpz).Refusal, "Puzzles are not written as JPZ");
}

// A square grid of letters, with its clues.
Crossword Square(int side) { return testing::MakeCrossword(std::vector<std::string>(side, std::string(side, 'A'))); }

// A JPZ whose grid gives its size as side by side, with 3 by 3 squares of
// letters, `words` words, `clues` clues and `extra` more text.
std::string Jpz(int side, size_t words, size_t clues, const std::string& extra = "") {
  // The cells stay 3 by 3 whatever side says, so a refusal for 21 by 21 has to come from the
  // declared size. The words all cover the same three squares and the clues all name word 0, which
  // is enough to reach a count.
  std::string xml = "<rectangular-puzzle><crossword><grid width=\"" + std::to_string(side) + "\" height=\"" +
                    std::to_string(side) + "\">";
  for (int y = 1; y <= 3; ++y) {
    for (int x = 1; x <= 3; ++x)
      xml += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" solution=\"A\"/>";
  }
  xml += "</grid>";
  for (size_t i = 0; i < words; ++i) xml += "<word id=\"" + std::to_string(i) + "\" x=\"1-3\" y=\"1\"/>";
  xml += "<clues><title>Across</title>";
  for (size_t i = 0; i < clues; ++i) xml += "<clue word=\"0\">c</clue>";
  return xml + "</clues>" + extra + "</crossword></rectangular-puzzle>";
}

// Every reader refuses a file past a bound before it lays out its grid or
// walks its words, so what a file costs stops at the bounds.
TEST(Formats, FilesPastABoundAreRefusedBeforeTheirGridIsRead) {
  const std::string size21 = "The grid is 21 by 21 squares; the door plays at most 20 by 20";
  std::string text = "<ACROSS PUZZLE>\n<TITLE>\nT\n<AUTHOR>\n<COPYRIGHT>\n<SIZE>\n3x3\n<GRID>\nAAA\nAAA\nAAA\n";
  std::string puz = WritePuz(Square(3)).Value;
  std::string sections;
  // Each section is nine bytes, a four-letter name and five NULs, and so carries no data.
  for (int i = 0; i < 65; ++i) sections += "ABCD"s + '\0' + '\0' + '\0' + '\0' + '\0';
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Refusal;  // or how it begins, before a count
  };
  // Refusals that end in "(" leave out the count, so the exact number of elements, values or lines
  // is not pinned.
  const Case cases[] = {
      {"a JPZ of 21 by 21", Jpz(21, 1, 1), size21},
      {"a JPZ of 255 by 255", Jpz(255, 1, 1), "The grid is 255 by 255 squares; the door plays at most 20 by 20"},
      {"a JPZ of 1,001 words", Jpz(3, 1001, 1), "The file holds more words than any crossword (1001)"},
      {"a JPZ of 1,001 clues", Jpz(3, 1, 1001), "The file holds more clues than any crossword (1001)"},
      {"a JPZ of 50,001 elements", Jpz(3, 1, 1, std::string(50000, '<')),
       "The file holds more XML elements than any crossword ("},
      {"a JPZ past 1 MB", Jpz(3, 1, 1, std::string(1 << 20, ' ')), "The JPZ file is larger than any crossword ("},
      {"a zip unpacking past 1 MB", testing::Zip({{"p.xml", Jpz(3, 1, 1, std::string(1 << 20, ' '))}}, true),
       "The zip file unpacks to more than any crossword"},
      {"an ipuz of 21 by 21", WriteIpuz(Square(21)).Value, size21},
      {"an ipuz of 100,001 values", "{\"kind\":[" + std::string(100000, ',') + "]}",
       "The file holds more values than any crossword ("},
      {"a .puz of 21 by 21", WritePuz(Square(21)).Value, size21},
      {"a .puz of 65 sections", puz + sections, "The file holds more sections than any crossword (65)"},
      {"a text of 20,001 lines", text + std::string(20001 - 10, '\n'),
       "The file holds more lines than any crossword ("},
  };
  for (const Case& c : cases) {
    // Calls ReadCrossword rather than Import, so the refusal is the reader's and not that of the
    // conversion to a door puzzle.
    Outcome<Crossword> read = ReadCrossword(DetectFormat(c.Bytes), c.Bytes);
    EXPECT_EQ(read.Refusal.substr(0, c.Refusal.size()), c.Refusal) << c.What;
    EXPECT_TRUE(read.Value.Squares.empty()) << c.What;
  }
  // Within them, a grid of the door's size reads.
  EXPECT_TRUE(ReadCrossword(Format::Jpz, Jpz(3, 1000, 1000)).ok());
  // The accepted side of the limits: 1000 words, 1000 clues and a grid of 20 by 20 still pass.
  EXPECT_TRUE(ReadCrossword(Format::Puz, WritePuz(Square(20)).Value).ok());
}

}  // namespace
}  // namespace zw::formats
