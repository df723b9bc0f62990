/*
 * Takes one small door puzzle, held as text, through the format layer and checks what comes back.
 * Import reads it into a puzzle, Export writes that in another format, and the results are
 * compared as whole text, single fields or exact refusals. The text mixes code page 437 bytes with
 * things that look like markup, so an equal result covers character sets and escaping as well as
 * the grid.
 */
#include "formats/formats.h"

#include <gtest/gtest.h>

#include "formats/puz.h"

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

TEST(Formats, EachIsRecognisedByItsContent) {
  std::string puz = Export(Import(kDoor).value, Format::Puz).value;
  // Junk before a .puz, a byte order mark, leading blanks and the ipuz( wrapper must not hide a
  // format, and empty input falls to the door's own.
  struct Case {
    std::string bytes;
    Format format;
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
  for (const Case& c : cases) EXPECT_EQ(DetectFormat(c.bytes), c.format) << c.bytes.substr(0, 40);
}

TEST(Formats, TheDoorsFormatThroughPuzAndIpuzAndBackIsTheSamePuzzle) {
  Outcome<puzzle::Puzzle> door = Import(kDoor);
  ASSERT_TRUE(door.ok()) << door.refusal;
  for (Format format : {Format::Door, Format::Puz, Format::Ipuz}) {
    SCOPED_TRACE(std::string(FormatName(format)));
    Outcome<std::string> written = Export(door.value, format);
    ASSERT_TRUE(written.ok()) << written.refusal;
    EXPECT_TRUE(written.warnings.empty());
    EXPECT_EQ(DetectFormat(written.value), format);
    Outcome<puzzle::Puzzle> back = Import(written.value);
    ASSERT_TRUE(back.ok()) << back.refusal;
    EXPECT_TRUE(back.warnings.empty()) << back.warnings[0];
    // The whole text is compared, so line ends, code page bytes and the order of the words must
    // survive both trips.
    EXPECT_EQ(Export(back.value, Format::Door).value, kDoor);
  }
}

TEST(Formats, AnExportedPuzCarriesTheChecksumsOfWhatItHolds) {
  Outcome<std::string> puz = Export(Import(kDoor).value, Format::Puz);
  ASSERT_TRUE(puz.ok());
  // The s suffix keeps the zero byte in the expected text; a plain literal would end before it and
  // compare three characters with four.
  EXPECT_EQ(puz.value.substr(0x18, 4), "1.3\0"s);
  EXPECT_EQ(WithPuzChecksums(puz.value).value, puz.value);  // setting them again changes nothing
  Outcome<Crossword> read = ReadPuz(puz.value);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_EQ(read.value.title, "Café <b>&</b> bar");
}

TEST(Formats, SolvedWordsComeBackUnsolved) {
  std::string solved = kDoor;
  // The blank line after the clue becomes "*", the mark of a solved word, so eight bytes give way
  // to nine.
  solved.replace(solved.find("Taxi\r\n\r\n"), 8, "Taxi\r\n*\r\n");
  Outcome<puzzle::Puzzle> door = Import(solved);
  ASSERT_TRUE(door.ok());
  ASSERT_TRUE(door.value.down.Find(1, 1)->solved);
  Outcome<puzzle::Puzzle> back = Import(Export(door.value, Format::Puz).value);
  ASSERT_TRUE(back.ok());
  EXPECT_FALSE(back.value.down.Find(1, 1)->solved);
}

TEST(Formats, RefusalsOfTheDoorsOwnReaderAndOfSize) {
  EXPECT_EQ(Import("Title\r\n0\r\n3\r\n").refusal, "Error loading Puzzle. Please inform sysop");
  // The limit is 4194304 bytes, so this is the smallest size refused; two different first bytes
  // show that the content does not matter.
  EXPECT_EQ(Import(std::string(kMaxFileSize + 1, '{')).refusal,
            "The file is too large for a crossword (4194305 bytes)");
  EXPECT_EQ(Import(std::string(kMaxFileSize + 1, 'x')).refusal,
            "The file is too large for a crossword (4194305 bytes)");
  EXPECT_EQ(Export(Import(kDoor).value, Format::Jpz).refusal, "Puzzles are not written as JPZ");
}

}  // namespace
}  // namespace zw::formats
