/*
 * Takes one small, valid text puzzle and alters it by text replacement, so it is plain what a case
 * changes. The cases go through the whole import, which shows both the reader's refusals and those
 * of the steps after it; the size test also calls the reader alone.
 */
#include "formats/across_text.h"

#include <gtest/gtest.h>

#include "formats/formats.h"
#include "tests/support/crosswords.h"

namespace zw::formats {
namespace {

using testing::Replaced;

// The grid of the ipuz and JPZ tests, in lower-case tags, blank-indented,
// with CR LF lines.
const std::string kSmall =
    "<across puzzle>\r\n<title>\r\n  Small & tidy\r\n<Author>\r\n  Me\r\n<COPYRIGHT>\r\n\r\n<SIZE>\r\n  3x3\r\n"
    "<GRID>\r\n  CAT\r\n  A.O\r\n  .BE\r\n<ACROSS>\r\n  Feline friend\r\n  To exist\r\n"
    "<DOWN>\r\n  Golden State\r\n  Foot digit\r\n<NOTEPAD>\r\n<GRID>, a tag in notes, is only text\r\n";

TEST(AcrossText, TagsInAnyCaseAndBothVersions) {
  // The tab tests trimming before the heading, and the lone MARK; line must not make the puzzle a
  // rebus.
  std::string v2 = Replaced(Replaced(kSmall, "<across puzzle>", "\t<ACROSS PUZZLE V2>"), "<ACROSS>",
                            "<REBUS>\r\nMARK;\r\n<ACROSS>");
  v2 = Replaced(v2, "  CAT", "\tcAt");  // lower case: a circled square
  for (const std::string& text : {kSmall, v2}) {
    EXPECT_EQ(DetectFormat(text), Format::AcrossText);
    Outcome<puzzle::Puzzle> door = Import(text);
    ASSERT_TRUE(door.ok()) << door.Refusal;
    EXPECT_EQ(door.Value.Title, "Small & tidy");
    EXPECT_EQ(door.Value.Author, "Me");
    // For the second version this also shows that the lower-case a of "cAt" ends up as a capital.
    EXPECT_EQ(door.Value.Across.Find(1, 1)->Answer, "CAT");
    EXPECT_EQ(door.Value.Across.Find(2, 3)->Clue, "To exist");
    // Column 3 reads T, O, E down the rows, the second Down word after CA at 1,1.
    EXPECT_EQ(door.Value.Down.Find(3, 1)->Clue, "Foot digit");
    EXPECT_EQ(door.Value.Down.count(), 2u);
  }
}

TEST(AcrossText, WhatIsNotWholeOrCannotBePlayedIsRefused) {
  // The last case passes the reader, which takes whatever is not a block or a rebus marker as a
  // letter, and is refused by a later import step.
  struct Case {
    std::string Text;
    const char* Refusal;
  } cases[] = {
      {"<ACROSS PUZZLE V3>\r\n", "This is not an Across Lite text puzzle"},
      {Replaced(kSmall, "<SIZE>\r\n  3x3\r\n", ""),
       "The text puzzle's tags are out of order: <GRID> where <SIZE> belongs"},
      {Replaced(kSmall, "<Author>\r\n  Me\r\n<COPYRIGHT>", "<COPYRIGHT>\r\n<Author>\r\n  Me"),
       "The text puzzle's tags are out of order: <COPYRIGHT> where <AUTHOR> belongs"},
      {kSmall.substr(0, kSmall.find("<DOWN>")), "The text puzzle has no <DOWN>"},
      {Replaced(kSmall, "<NOTEPAD>", "<TITLE>"), "The text puzzle's tags are out of order: <TITLE>"},
      {Replaced(kSmall, "3x3", "three by three"), "The text puzzle's <SIZE> is not columns x rows"},
      {Replaced(kSmall, "3x3", "3x4"), "The grid has 3 rows where <SIZE> gives 4"},
      {Replaced(kSmall, "  A.O", "  A.OX"), "Row 2 of the grid has 4 squares where <SIZE> gives 3"},
      {Replaced(kSmall, "  To exist\r\n", ""), "The text puzzle has 1 Across clues for the 2 Across words of its grid"},
      {Replaced(Replaced(kSmall, "<ACROSS>", "<REBUS>\r\nMARK;\r\n1:STAR:S\r\n<ACROSS>"), "  .BE", "  .B1"),
       "Rebus squares cannot be played here: 3,3"},
      {Replaced(kSmall, "  CAT", "  C#T"), "Squares hold something other than a letter or digit: 2,1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Import(c.Text).Refusal, c.Refusal) << c.Text;
}

TEST(AcrossText, AGridTooLargeForTheDoorIsRefusedWithItsSize) {
  std::string text = "<ACROSS PUZZLE>\n<TITLE>\nBig\n<AUTHOR>\n<COPYRIGHT>\n<SIZE>\n21x21\n<GRID>\n";
  // Rows of 21 letters alternate with rows of blocks, which gives 11 Across words and no Down
  // word, as single squares form none. The clues below match, so the size is the sole ground for
  // refusal.
  for (int row = 0; row < 21; ++row) text += std::string(21, row % 2 ? '.' : 'A') + "\n";
  text += "<ACROSS>\n";
  for (int row = 0; row < 11; ++row) text += "Clue\n";
  text += "<DOWN>\n";
  // The reader itself refuses, before it reads the grid.
  Outcome<Crossword> read = ReadAcrossText(text);
  EXPECT_EQ(read.Refusal, "The grid is 21 by 21 squares; the door plays at most 20 by 20");
  // No squares were allocated: the size was refused before the grid.
  EXPECT_TRUE(read.Value.Squares.empty());
  EXPECT_EQ(Import(text).Refusal, "The grid is 21 by 21 squares; the door plays at most 20 by 20");
}

}  // namespace
}  // namespace zw::formats
