#include "formats/jpz.h"

#include <gtest/gtest.h>

#include <regex>

#include "formats/formats.h"
#include "tests/support/crosswords.h"
#include "tests/support/zip.h"

namespace zw::formats {
namespace {

using testing::Replaced;
using testing::Zip;

// The grid of the ipuz tests: CAT / A#O / _BE.
const std::string kSmall = R"(<?xml version="1.0" encoding="UTF-8"?>
<crossword-compiler xmlns="http://crossword.info/xml/crossword-compiler">
<rectangular-puzzle xmlns="http://crossword.info/xml/rectangular-puzzle">
  <metadata><title>Small &amp; tidy</title><creator>Me</creator><copyright>2026</copyright></metadata>
  <crossword>
    <grid width="3" height="3">
      <cell x="1" y="1" solution="C" number="1"/><cell x="2" y="1" solution="A"/>
      <cell x="3" y="1" solution="T" number="2" background-shape="circle"/>
      <cell x="1" y="2" solution="A"/><cell x="2" y="2" type="block"/><cell x="3" y="2" solution="O"/>
      <cell x="1" y="3" type="void"/><cell x="2" y="3" solution="B" number="3"/><cell x="3" y="3" solution="E"/>
    </grid>
    <word id="1" x="1-3" y="1"/>
    <word id="2" x="2-3" y="3"/>
    <word id="3"><cells x="1" y="1"/><cells x="1" y="2"/></word>
    <word id="4" x="3" y="1-3"/>
    <clues ordering="normal"><title><b>Across</b></title>
      <clue word="1" number="1">Feline <i>friend</i></clue>
      <clue word="2" number="3"><span>To
        exist</span></clue>
    </clues>
    <clues ordering="normal"><title><b>Down</b></title>
      <clue word="3" number="1">Golden State</clue>
      <clue word="4" number="2">Foot &lt;i&gt;digit&lt;/i&gt;</clue>
    </clues>
  </crossword>
</rectangular-puzzle>
</crossword-compiler>
)";

// What kSmall must export to, byte for byte. It pins down that the line break inside "To exist"
// becomes one blank, that the escaped <i> around "digit" vanishes, and that 1 Down is just CA
// because the square below is void.
const char* const kDoor =
    "Small & tidy\r\n3\r\n3\r\nMe\r\n---------------------------------------------------- ACROSS\r\n"
    "1,1 CAT\r\nFeline friend\r\n\r\n2,3 BE\r\nTo exist\r\n\r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 CA\r\nGolden State\r\n\r\n3,1 TOE\r\nFoot digit\r\n\r\n"
    "---------------------------------------------------- END\r\n";

// Five wrappings of one puzzle must give the same door file without warnings; the last zip begins
// with a folder entry, which the reader has to step over to reach the XML.
TEST(Jpz, PlainPrefixedAndZippedFilesReadAlike) {
  // Some programs name every element with a namespace prefix.
  std::string prefixed = std::regex_replace(kSmall, std::regex("<(/?)([a-z])"), "<$1rp:$2");
  std::string zipped = Zip({{"puzzle.xml", kSmall}}, true);
  const std::string files[] = {kSmall, prefixed, zipped, Zip({{"puzzle.jpz", kSmall}}, false),
                               Zip({{"folder/", ""}, {"folder/puzzle.xml", kSmall}}, true)};
  for (const std::string& file : files) {
    EXPECT_EQ(DetectFormat(file), Format::Jpz);
    Outcome<puzzle::Puzzle> door = Import(file);
    ASSERT_TRUE(door.ok()) << door.Refusal;
    EXPECT_TRUE(door.Warnings.empty());
    EXPECT_EQ(Export(door.Value, Format::Door).Value, kDoor);
  }
  Outcome<Crossword> read = ReadJpz(zipped);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.Value.Copyright, "2026");
  EXPECT_EQ(read.Value.at(1, 3).Kind, Square::Void);
}

// Some of these refusals come from ReadXml or the zip code, others from Import after ReadXml has
// succeeded. The case with word 4 shows the latter: its squares become 3,1 and 3,3, Runs finds a
// gap, and the clue reaches Import as Down by its list heading but with no position.
TEST(Jpz, WhatIsNoPlayableCrosswordIsRefusedWithItsReason) {
  std::string zip = Zip({{"puzzle.xml", kSmall}}, false);
  std::string badCrc = zip;
  // The entry is stored without compression, so the XML can be found and altered in the archive's
  // own bytes. The recorded checksum stays as it was, and the mismatch must be noticed when the
  // entry is closed, before any XML is parsed.
  badCrc[badCrc.find("<metadata>") + 1] = 'M';
  struct Case {
    std::string File;
    const char* Refusal;
  } cases[] = {
      {"<crossword-compiler><rectangular-puzzle>", "The file is not valid XML (Start-end tags mismatch)"},
      {"<html><body>Not found</body></html>", "This is not a JPZ crossword"},
      {"<crossword-compiler><rectangular-puzzle><metadata/><sudoku/></rectangular-puzzle></crossword-compiler>",
       "This JPZ file holds a sudoku puzzle, not a crossword"},
      {Replaced(kSmall, "width=\"3\" ", ""), "The JPZ file gives no grid size"},
      {Replaced(kSmall, "width=\"3\"", "width=\"21\""), "The grid is 21 by 3 squares; the door plays at most 20 by 20"},
      {Replaced(kSmall, "<cell x=\"1\" y=\"2\"", "<cell x=\"4\" y=\"2\""), "The JPZ file has a cell outside its grid"},
      {Replaced(kSmall, "x=\"1-3\" y=\"1\"", "x=\"1-2\" y=\"1\""),
       "Clue 1 Across covers 2 squares, but the grid's word has 3"},
      {Replaced(kSmall, "x=\"3\" y=\"1-3\"", "x=\"3\" y=\"1\"><cells x=\"3\" y=\"3\"/></word><word id=\"5\""),
       "Clue 2 Down is tied to no square of the grid"},
      {Replaced(kSmall, "solution=\"E\"", ""), "No solution is given for squares 3,3"},
      {Replaced(kSmall, "solution=\"E\"", "solution=\"EE\""), "Rebus squares cannot be played here: 3,3"},
      {Replaced(kSmall, "Golden State", "<br/>"), "The clue for 1 Down is empty"},
      {"PK\x03\x04 not really a zip", "The zip file is damaged"},
      {Zip({{"folder/", ""}}, false), "The zip file holds no file"},
      {badCrc, "The zip file is damaged"},
  };
  // The start of the file is printed on failure because the cases have no names.
  for (const Case& c : cases) EXPECT_EQ(Import(c.File).Refusal, c.Refusal) << c.File.substr(0, 200);
  // 100000 blanks pack into very little, so only counting the bytes as they unpack can catch this
  // one.
  EXPECT_EQ(FirstFileInZip(Zip({{"big.xml", std::string(100000, ' ')}}, true), 50000).Refusal,
            "The zip file unpacks to more than any crossword");
  EXPECT_EQ(FirstFileInZip(zip, 1 << 20).Value, kSmall);
}

}  // namespace
}  // namespace zw::formats
