// Files made by other crossword programs, read where they lie (never copied
// into the project): ZW_FIXTURES in the environment names another folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/formats.h"
#include "puzzle/numbering.h"
#include "puzzle/reader.h"

namespace zw::formats {
namespace {

// A non-empty environment variable wins; otherwise the folder is the ZW_FIXTURES macro fixed at
// build time. The quoted name in getenv is not touched by the macro.
std::filesystem::path Fixtures() {
  const char* env = std::getenv("ZW_FIXTURES");
  return env && *env ? env : ZW_FIXTURES;
}

// The file's bytes, or empty when the folder is not there (the test then skips).
std::string Published(const std::string& name) {
  // Binary mode keeps line endings and other bytes as published. A stream that failed to open
  // yields no characters, so a missing file gives an empty string.
  std::ifstream in(Fixtures() / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A macro rather than a function because GTEST_SKIP returns from the function it stands in, which
// has to be the test itself. It also declares the variable for the caller. Inside a loop, one
// missing file therefore ends the whole test as skipped, later files included. The closing
// static_assert takes the caller's semicolon.
#define PUBLISHED(bytes, name)                                                                    \
  std::string bytes = Published(name);                                                            \
  if ((bytes).empty()) GTEST_SKIP() << "no published crossword files in " << Fixtures().string(); \
  static_assert(true)

// One word expected in an imported puzzle, found by its direction and the column and row of its
// first square, counted from 1.
struct Word {
  bool Across;
  int Column, Row;
  const char* Answer;
  const char* Clue;
};

struct Accepted {
  const char* File;
  // The type is qualified because the member of the same name hides it within the struct.
  formats::Format Format;
  const char* Title;
  const char* Author;
  int Columns, Rows;
  // How many words each direction must have; Some lists only a few of them to compare in full.
  size_t Across, Down;
  std::vector<Word> Some;
  std::vector<std::string> Warnings = {};  // what the sysop is told was lost
};

// Looks in the list for the word's direction by starting square. The caller asserts that the
// pointer is not null before using it.
const puzzle::PuzzleWord* Find(const puzzle::Puzzle& p, const Word& w) {
  return (w.Across ? p.Across : p.Down).Find(w.Column, w.Row);
}

// Takes each file down the whole path: detect, import, compare with the table, format for storage
// and parse again. The second half compares the reread puzzle with the imported one, not with the
// table, so it covers the words that the table does not list too.
TEST(Published, EveryFileIsImportedAndReadsBackThroughTheGamesReader) {
  const Accepted files[] = {
      {"alpha-bits.puz",
       Format::Puz,
       "Alpha-Bits",
       "Drew Hodson",
       15,
       15,
       41,
       47,
       {{true, 1, 1, "AHAB", "Captain of the Pequod"},
        {true, 8, 12, "HEAL", "What Pok\x82mon do at a Pok\x82mon Center"},
        {false, 2, 1, "HAL", "AI antagonist of 2001"}}},
      {"mini-schroedinger.puz",
       Format::Puz,
       "Mini 240918 Schr\224dinger 1",
       "Puzzled in CNY",
       4,
       4,
       4,
       4,
       {{true, 1, 1, "TILE", "Mosaic piece"}, {false, 4, 1, "EXES", "Former intimates"}}},
      {"unicode.puz",
       Format::Puz,
       "?",
       "Chris Pickel",
       3,
       3,
       3,
       3,
       {{true, 1, 3, "LIT", "???"}, {false, 2, 1, "PHI", "\xed"}},
       {"Clue 1 Across loses 1 character to \"?\"", "Clue 1 Down loses 1 character to \"?\"",
        "Clue 3 Down loses 1 character to \"?\"", "Clue 5 Across loses 3 characters to \"?\"",
        "The title loses 1 character to \"?\""}},
      {"word-square.ipuz",
       Format::Ipuz,
       "Word Square",
       "Orta Therox",
       4,
       4,
       4,
       4,
       {{true, 1, 1, "CARD", "Ace of spades, e.g."}, {false, 4, 1, "DART", "Small pointed missile"}}},
      {"example_v2.ipuz",
       Format::Ipuz,
       "High-Tech Mergers",
       "Roy Leban",
       15,
       15,
       37,
       41,
       {{true, 7, 1, "MCP", "Villain in \"Tron\""},
        {true, 7, 13, "APPLEDELL", "Fruity valley?"},
        {false, 3, 6, "GMAN", "Nickname for an FBI agent, as popularized in the 1959 movie \"The FBI Story\""}}},
      {"inline-style-sample.jpz",
       Format::Jpz,
       "NH sample puzzle",
       "Nick Henriquez",
       7,
       7,
       7,
       7,
       {{true, 3, 6, "DANTE", "Writer of the Divina Commedia"}, {false, 1, 1, "HAHA", "Alternative to ?"}},
       {"Clue 1 Down loses 1 character to \"?\""}},
      {"text_format_v1.txt",
       Format::AcrossText,
       "Politics: Who, what, where and why",
       "Created by Avalonian",
       15,
       15,
       39,
       39,
       {{true, 1, 1, "FATE", "Destiny"}, {false, 2, 11, "LETME", "\"____ through!\""}}},
  };
  for (const Accepted& f : files) {
    // Names the file in the failures below, which would otherwise look the same for each row.
    SCOPED_TRACE(f.File);
    PUBLISHED(bytes, f.File);
    EXPECT_EQ(DetectFormat(bytes), f.Format);
    Outcome<puzzle::Puzzle> imported = Import(bytes);
    ASSERT_TRUE(imported.ok()) << imported.Refusal;
    // The entire list is compared, so an extra, missing or reordered warning fails; rows that give
    // none expect none.
    EXPECT_EQ(imported.Warnings, f.Warnings);
    const puzzle::Puzzle& p = imported.Value;
    EXPECT_EQ(p.Title, f.Title);
    EXPECT_EQ(p.Author, f.Author);
    EXPECT_EQ(p.Columns, f.Columns);
    EXPECT_EQ(p.Rows, f.Rows);
    EXPECT_EQ(p.Across.count(), f.Across);
    EXPECT_EQ(p.Down.count(), f.Down);
    for (const Word& w : f.Some) {
      const puzzle::PuzzleWord* word = Find(p, w);
      ASSERT_TRUE(word) << w.Answer;
      EXPECT_EQ(word->Answer, w.Answer);
      EXPECT_EQ(word->Clue, w.Clue);
    }

    // The game reads what would be stored, with the same words and clues,
    // none solved, and nothing in it a terminal would act on.
    std::string stored = puzzle::FormatPuzzle(p);
    text::TextLines lines(stored);
    puzzle::ReadResult result = puzzle::ParsePuzzle(lines);
    // Fatal, since a puzzle from a failed parse is not worth comparing.
    ASSERT_EQ(result.Error, puzzle::PuzzleError::None);
    const puzzle::Puzzle& reread = result.Puzzle;
    for (bool across : {true, false}) {
      const puzzle::WordList& before = across ? p.Across : p.Down;
      const puzzle::WordList& after = across ? reread.Across : reread.Down;
      // Must hold before the loop, which uses the index of one list to read the other.
      ASSERT_EQ(before.count(), after.count());
      for (size_t i = 0; i < before.count(); ++i) {
        EXPECT_EQ(after.at(i).Column, before.at(i).Column);
        EXPECT_EQ(after.at(i).Row, before.at(i).Row);
        EXPECT_EQ(after.at(i).Answer, before.at(i).Answer);
        EXPECT_EQ(after.at(i).Clue, before.at(i).Clue);
        // Nothing has been played yet, so a stored puzzle must come back with no word marked as
        // solved.
        EXPECT_FALSE(after.at(i).Solved);
      }
    }
    // Read as unsigned so that accented characters, from 128 up, pass the test for 32 or more.
    // What fails is a control character other than CR and LF, or 127.
    for (unsigned char b : stored) {
      if (b != '\r' && b != '\n') {
        ASSERT_TRUE(b >= 32 && b != 127) << int(b);
      }
    }
  }
}

// Compares the full reason, including the figures and squares it names, so that the message stays
// useful as well as the refusal itself.
TEST(Published, DamagedAndRebusFilesAreRefusedWithTheirReason) {
  struct Refused {
    const char* File;
    const char* Reason;
  } files[] = {
      {"truncated-strings.puz", "The file is cut short in its clues (35 of 8704 are there)"},
      {"text_format_v2_rebus.txt", "Rebus squares cannot be played here: 1,1 and 1,2"},
  };
  for (const Refused& f : files) {
    SCOPED_TRACE(f.File);
    PUBLISHED(bytes, f.File);
    Outcome<puzzle::Puzzle> imported = Import(bytes);
    EXPECT_EQ(imported.Refusal, f.Reason);
  }
}

// Calls ReadCrossword, the step before conversion for the door, to show that losses seen after
// Import do not happen in the readers.
TEST(Published, ReadByTheReadersTheyKeepWhatTheDoorDropsOrCuts) {
  PUBLISHED(bytes, "example_v2.ipuz");
  Outcome<Crossword> read = ReadCrossword(Format::Ipuz, bytes);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.Value.Copyright, "2011 Puzzazz");
  // The 37 across and 41 down words that the import test expects of this file.
  EXPECT_EQ(read.Value.Clues.size(), 78u);
  PUBLISHED(jpz, "inline-style-sample.jpz");
  Outcome<Crossword> fromJpz = ReadCrossword(Format::Jpz, jpz);
  ASSERT_TRUE(fromJpz.ok());
  // Clues stay in file order, so index 7 is the first down clue after seven across. Here the last
  // character is still UTF-8, where the imported puzzle in the first test has "?".
  EXPECT_EQ(fromJpz.Value.Clues[7].Text, "Alternative to \xf0\x9f\x98\x82");
}

// The door works out its clue numbers from the grid, while the file states its own; the two must
// agree word by word. Clues are matched to words by direction and starting square, not by their
// order.
TEST(Published, TheDoorNumbersEveryImportedWordAsItWasPublished) {
  struct File {
    const char* Name;
    Format Kind;
  } files[] = {{"alpha-bits.puz", Format::Puz},
               {"example_v2.ipuz", Format::Ipuz},
               {"text_format_v1.txt", Format::AcrossText},
               {"inline-style-sample.jpz", Format::Jpz}};
  for (const File& f : files) {
    SCOPED_TRACE(f.Name);
    PUBLISHED(bytes, f.Name);
    Outcome<Crossword> published = ReadCrossword(f.Kind, bytes);
    Outcome<puzzle::Puzzle> door = Import(bytes);
    ASSERT_TRUE(published.ok() && door.ok()) << published.Refusal << door.Refusal;
    const puzzle::ClueNumbers numbers = puzzle::NumberClues(door.Value);
    size_t checked = 0;
    for (const Clue& clue : published.Value.Clues) {
      // Zero means that the file gave no number, so there is nothing to compare.
      if (clue.Number == 0) continue;
      // The readers and the game each have their own Direction type, so the value is translated by
      // hand.
      const puzzle::Direction along = clue.Direction == Direction::Across ? puzzle::Direction::Across
                                                                          : puzzle::Direction::Down;
      const puzzle::WordList& list = door.Value.words(along);
      for (size_t i = 0; i < list.count(); ++i) {
        if (list.at(i).Column != clue.Column || list.at(i).Row != clue.Row) continue;
        EXPECT_EQ(numbers.of(along)[i], clue.Number) << clue.Column << "," << clue.Row;
        ++checked;
      }
    }
    // Without this the test could pass by matching nothing, as the comparison above runs only
    // where positions agree. For alpha-bits.puz the count must reach 41 + 47 = 88.
    EXPECT_EQ(checked, door.Value.Across.count() + door.Value.Down.count());
  }
}

}  // namespace
}  // namespace zw::formats
