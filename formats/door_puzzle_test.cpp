/*
 * Checks both conversions and the diagnosis of bad text on small grids, comparing refusals and
 * warnings word for word, so a change of wording or of warning order fails here. Most tests start
 * from kRows and spoil one thing. Text for the door's reader is either written by WriteDoorPuzzle
 * and then altered, or put together by hand where a crossword could not produce the words needed.
 */
#include "formats/door_puzzle.h"

#include <gtest/gtest.h>

#include "tests/support/crosswords.h"

namespace zw::formats {
namespace {

using testing::MakeCrossword;

// Clue lists passed with these rows follow the order in the note: the third text belongs to 2
// Down, the fourth to 3 Across.
const std::vector<std::string> kRows = {"CAT", "A.O", "BOW"};  // 1A CAT, 1D CAB, 2D TOW, 3A BOW

// The grids are solid A's. 1 by 2 passes the size check but holds just the down word AA, while 20
// by 21 and 25 by 3 each break the limit in one direction only.
TEST(DoorPuzzle, GridsUpToTwentyEachWayAreTaken) {
  struct Case {
    int Width, Height;
    const char* Refusal;
  } cases[] = {
      {20, 20, ""},
      {1, 2, "The door needs at least one Across and one Down word"},
      {21, 21, "The grid is 21 by 21 squares; the door plays at most 20 by 20"},
      {20, 21, "The grid is 20 by 21 squares; the door plays at most 20 by 20"},
      {25, 3, "The grid is 25 by 3 squares; the door plays at most 20 by 20"},
  };
  for (const Case& c : cases) {
    Outcome<puzzle::Puzzle> door = ToDoorPuzzle(
        MakeCrossword(std::vector<std::string>(c.Height, std::string(c.Width, 'A'))));
    // A taken grid has an empty refusal, so this one comparison covers both outcomes.
    EXPECT_EQ(door.Refusal, c.Refusal) << c.Width << "x" << c.Height;
    if (door.ok()) {
      EXPECT_EQ(door.Value.Columns, c.Width);
      EXPECT_EQ(door.Value.Rows, c.Height);
    }
  }
}

TEST(DoorPuzzle, LongTextIsCutAtAWordWithAWarningNamingIt) {
  // The last blank within 75 stands at 72, after "one"; the next, at 77, is too far. The 90 x's
  // have no blank and are cut at exactly 75.
  const std::string words = "Seventy-five characters are what the door keeps of any clue, so this one ends early";
  const std::string unbroken(90, 'x');
  // The title is 101 characters with its only blank at 50, so the cut falls there and not at 80.
  Crossword cw = MakeCrossword(kRows, {words, "Taxi", unbroken, "Ship's front"},
                               std::string(50, 'T') + " " + std::string(50, 'U'));
  Outcome<puzzle::Puzzle> door = ToDoorPuzzle(cw);
  ASSERT_TRUE(door.ok()) << door.Refusal;
  EXPECT_EQ(door.Value.Across.Find(1, 1)->Clue,
            "Seventy-five characters are what the door keeps of any clue, so this one");
  EXPECT_EQ(door.Value.Down.Find(3, 1)->Clue, std::string(75, 'x'));
  EXPECT_EQ(door.Value.Title, std::string(50, 'T'));
  EXPECT_EQ(door.Warnings,
            (std::vector<std::string>{"Clue 1 Across is cut to 75 characters", "Clue 2 Down is cut to 75 characters",
                                      "The title is cut to 80 characters"}));
  EXPECT_EQ(CutAtWord("one two three", 8), "one two");
  // The blanks stand at 7, 8 and 9. The cut at 9 leaves two of them at the end, which must go as
  // well.
  EXPECT_EQ(CutAtWord("one two   three", 10), "one two");
  EXPECT_EQ(CutAtWord("short", 8), "short");
}

TEST(DoorPuzzle, TextLostToQuestionMarksIsCountedInAWarning) {
  // The warnings count characters, not bytes: the four bytes after "Pet" are one loss, the six
  // after "Drag" are two.
  Crossword cw = MakeCrossword(kRows, {"Pet \xf0\x9f\x90\x88", "Taxi", "Drag \xe5\xbc\x95\xe3\x81\x8f", "Ship's front"},
                               "\xe2\x98\x83 Snow \xe2\x98\x83", "\u2126 Ohm");
  Outcome<puzzle::Puzzle> door = ToDoorPuzzle(cw);
  ASSERT_TRUE(door.ok()) << door.Refusal;
  EXPECT_EQ(door.Value.Title, "? Snow ?");
  EXPECT_EQ(door.Value.Author, "\xea Ohm");  // the ohm sign is code page 437's omega: nothing lost
  EXPECT_EQ(door.Warnings, (std::vector<std::string>{"Clue 1 Across loses 1 character to \"?\"",
                                                     "Clue 2 Down loses 2 characters to \"?\"",
                                                     "The title loses 2 characters to \"?\""}));
}

TEST(DoorPuzzle, WhyAFileIsNoDoorPuzzleWithItsLine) {
  const std::string good = WriteDoorPuzzle(ToDoorPuzzle(MakeCrossword(kRows)).Value);
  auto with = [&good](const std::string& from, const std::string& to) { return testing::Replaced(good, from, to); };
  // For the word past the grid the columns are also raised to 20, so 19,3 is a valid start and
  // only the third letter, in column 21, is at fault. The offset found in good still holds because
  // the altered word comes later in the text.
  struct Case {
    std::string Bytes;
    const char* Why;
  } cases[] = {
      {good, ""},
      {"shopping: eggs, milk\n", "line 2 gives 0 columns; a door puzzle has 1 to 20"},
      {with("\r\n3\r\n3\r\n", "\r\n3\r\n21\r\n"), "line 3 gives 21 rows; a door puzzle has 1 to 20"},
      {with("1,1 CAT", "1,1CAT"), "line 6: no \"column,row answer\" where a word belongs"},
      {with("1,3 BOW", "1,4 BOW"), "line 9: the word at 1,4 starts outside the 3 by 3 grid"},
      {with("1,3 BOW", "19,3 BOW").replace(good.find("\r\n3\r\n"), 5, "\r\n20\r\n"),
       "line 9: the word at 19,3 runs past the grid"},
      {with("Clue 1 Across", ""), "line 7: the word at 1,1 has no clue"},
      {with("Clue 1 Across\r\n\r\n", "Clue 1 Across\r\nx\r\n"),
       "line 8: the line after a clue is neither empty nor \"*\""},
      {with("1,1 CAB", "1,1 DAB"), "line 13: the word at 1,1 crosses a word before it on another letter"},
  };
  for (const Case& c : cases) EXPECT_EQ(WhyNoDoorPuzzle(c.Bytes), c.Why) << c.Bytes;
}

TEST(DoorPuzzle, ACluelessWordIsRefused) {
  // Blanks and control characters leave no clue after the conversion, although the crossword's
  // text is not empty.
  struct Case {
    std::vector<std::string> Clues;
    const char* Refusal;
  } cases[] = {
      {{"Pet", "   ", "Pull", "Ship's front"}, "The clue for 1 Down is empty"},
      {{"Pet", "Taxi", "\x1b\x07", "Ship's front"}, "The clue for 2 Down is empty"},
      {{"Pet", "Taxi", "\xf0\x9f\x94\xa5", "Ship's front"}, ""},  // an emoji is still a clue: "?"
  };
  for (const Case& c : cases) EXPECT_EQ(ToDoorPuzzle(MakeCrossword(kRows, c.Clues)).Refusal, c.Refusal);
  Crossword cw = MakeCrossword(kRows);
  // Removes the clue of 2 Down, leaving its word without one.
  cw.Clues.erase(cw.Clues.begin() + 2);
  EXPECT_EQ(ToDoorPuzzle(cw).Refusal, "No clue for 2 Down (the word at 3,1)");
  cw = MakeCrossword(kRows);
  // The number is still right, but no across word starts at 2,1. Clues are matched before words
  // are checked for a clue, so the clue gets the blame and not 1 Across.
  cw.Clues[0].Column = 2;
  EXPECT_EQ(ToDoorPuzzle(cw).Refusal, "Clue 1 Across has no word in the grid");
}

TEST(DoorPuzzle, OneLetterRunsAreNoWordsAndALoneSquareBecomesABlock) {
  // Row 2 has the lone across letters A and O, which belong to down words;
  // Z at 5,3 belongs to no word at all.
  Crossword cw = MakeCrossword({"CAT..", "A.O..", "BOW.Z"});
  Outcome<puzzle::Puzzle> door = ToDoorPuzzle(cw);
  ASSERT_TRUE(door.ok()) << door.Refusal;
  EXPECT_EQ(door.Value.Across.count(), 2u);
  EXPECT_EQ(door.Value.Down.count(), 2u);
  EXPECT_EQ(door.Warnings, std::vector<std::string>{"Squares in no word become blocks: 5,3"});
  // The grid the game lays out: across letters hidden, down-only ones drawn as blocks.
  Outcome<puzzle::Puzzle> played = ReadDoorPuzzle(WriteDoorPuzzle(door.Value));
  ASSERT_TRUE(played.ok());
  EXPECT_EQ(played.Value.Grid.at(2, 1), puzzle::kOpen);
  EXPECT_EQ(played.Value.Grid.at(1, 2), puzzle::kDownOnly);
  EXPECT_EQ(played.Value.Grid.at(2, 2), puzzle::kBlock);
  EXPECT_EQ(played.Value.Grid.at(5, 3), puzzle::kBlock);
}

TEST(DoorPuzzle, AnswersAreCapitalsACallerCanType) {
  Crossword cw = MakeCrossword(kRows);
  // An accented letter is played as its plain capital, which turns CAT into CET. The lower-case b
  // below tests capitals in CAB.
  cw.at(2, 1).Solution = "é";
  cw.at(1, 3).Solution = "b";
  Outcome<puzzle::Puzzle> door = ToDoorPuzzle(cw);
  ASSERT_TRUE(door.ok()) << door.Refusal;
  EXPECT_EQ(door.Value.Across.Find(1, 1)->Answer, "CET");
  EXPECT_EQ(door.Value.Down.Find(1, 1)->Answer, "CAB");

  struct Case {
    int Column, Row;
    const char* Solution;
    const char* Refusal;
  } cases[] = {
      {2, 1, "ST", "Rebus squares cannot be played here: 2,1"},
      {2, 1, "ß", "Squares hold something other than a letter or digit: 2,1"},
      {3, 3, "&", "Squares hold something other than a letter or digit: 3,3"},
      {3, 3, "", "No solution is given for squares 3,3"},
  };
  for (const Case& c : cases) {
    // A fresh crossword for each case, so that only one square is wrong and the message names it
    // alone.
    cw = MakeCrossword(kRows);
    cw.at(c.Column, c.Row).Solution = c.Solution;
    EXPECT_EQ(ToDoorPuzzle(cw).Refusal, c.Refusal);
  }
  // With all solutions gone the general refusal replaces the list that a single empty square gets
  // in the last case above.
  for (Square& s : cw.Squares) s.Solution.clear();
  EXPECT_EQ(ToDoorPuzzle(cw).Refusal, "The puzzle comes without its solution");
}

// The door's format allows words the published formats cannot hold: they
// number runs of letters, not words.
TEST(DoorPuzzle, OnlyWordsThatAreTheGridsRunsCanBeWrittenOut) {
  // The grid is 6 by 3 and entries start in the across section. The check on door.ok() shows that
  // the game's reader takes these texts, so the refusals compared below come from FromDoorPuzzle.
  auto fromText = [](const std::string& entries) {
    Outcome<puzzle::Puzzle> door = ReadDoorPuzzle(
        "T\r\n6\r\n3\r\nA\r\n---------------------------------------------------- ACROSS\r\n" + entries +
        "---------------------------------------------------- END\r\n");
    EXPECT_TRUE(door.ok()) << door.Refusal;
    return FromDoorPuzzle(door.Value);
  };
  // Holds the divider and a first down word, so whatever is appended after it is read as down too.
  const std::string down = "---------------------------------------------------- DOWN\r\n1,1 CAB\r\nTaxi\r\n\r\n";
  Outcome<Crossword> ok = fromText("1,1 CAT\r\nPet\r\n\r\n1,3 BOW\r\nBend\r\n\r\n" + down + "3,1 TOW\r\nPull\r\n\r\n");
  ASSERT_TRUE(ok.ok()) << ok.Refusal;
  EXPECT_EQ(ok.Value.Clues.size(), 4u);
  // In the second case CA and CAB are both runs of the grid, so only the count, two runs against
  // three words, gives AB away. CATCHES needs seven columns of six.
  struct Case {
    std::string Entries;
    const char* Refusal;
  } cases[] = {
      // two down words, one after the other in a column, make one run
      {"1,1 CAT\r\nPet\r\n\r\n---------------------------------------------------- DOWN\r\n1,1 CA\r\nHalf\r\n\r\n"
       "1,2 AB\r\nPart\r\n\r\n",
       "The letters at 1,1 Down (CAB) are not one of the puzzle's words"},
      {"1,1 CA\r\nHalf\r\n\r\n" + down + "1,2 AB\r\nPart\r\n\r\n",
       "Some of the puzzle's words overlap, which other formats cannot hold"},
      {"1,1 CATCHES\r\nGrabs\r\n\r\n" + down, "The word at 1,1 Across runs off the grid"},
      {"1,1 CA-\r\nCold\r\n\r\n" + down, "The answer at 1,1 Across holds something other than a letter or digit"},
  };
  for (const Case& c : cases) EXPECT_EQ(fromText(c.Entries).Refusal, c.Refusal);
  // Two words that meet in a row are divided by a bar.
  Outcome<Crossword> barred = fromText("1,1 CAT\r\nPet\r\n\r\n4,1 DOG\r\nHound\r\n\r\n" + down);
  ASSERT_TRUE(barred.ok()) << barred.Refusal;
  EXPECT_TRUE(barred.Value.at(4, 1).BarLeft);
  EXPECT_EQ(barred.Value.Clues.size(), 3u);
  // The A at 2,1 is already part of CAT and has nothing below it, so leaving out the down word
  // loses only its clue.
  Outcome<Crossword> lone = fromText("1,1 CAT\r\nPet\r\n\r\n" + down + "2,1 A\r\nFirst letter\r\n\r\n");
  ASSERT_TRUE(lone.ok()) << lone.Refusal;
  EXPECT_EQ(lone.Warnings, std::vector<std::string>{"The one-letter word at 2,1 Down is left out with its clue"});
}

}  // namespace
}  // namespace zw::formats
