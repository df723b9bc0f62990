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
    EXPECT_EQ(Export(back.Value, Format::Door).Value, kDoor);
  }
}

TEST(Formats, AnExportedPuzCarriesTheChecksumsOfWhatItHolds) {
  Outcome<std::string> puz = Export(Import(kDoor).Value, Format::Puz);
  ASSERT_TRUE(puz.ok());
  EXPECT_EQ(puz.Value.substr(0x18, 4), "1.3\0"s);
  EXPECT_EQ(WithPuzChecksums(puz.Value).Value, puz.Value);  // setting them again changes nothing
  Outcome<Crossword> read = ReadPuz(puz.Value);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_EQ(read.Value.Title, "Café <b>&</b> bar");
}

TEST(Formats, SolvedWordsComeBackUnsolved) {
  std::string solved = kDoor;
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
  EXPECT_EQ(Import(std::string(kMaxFileSize + 1, '{')).Refusal,
            "The file is too large for a crossword (4194305 bytes)");
  EXPECT_EQ(Import(std::string(kMaxFileSize + 1, 'x')).Refusal,
            "The file is too large for a crossword (4194305 bytes)");
  EXPECT_EQ(Export(Import(kDoor).Value, Format::Jpz).Refusal, "Puzzles are not written as JPZ");
}

}  // namespace
}  // namespace zw::formats
