// Files made by other crossword programs, read where they lie (never copied
// into the project): ZW_FIXTURES in the environment names another folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/formats.h"
#include "puzzle/reader.h"

namespace zw::formats {
namespace {

// ZW_FIXTURES is two things here: an environment variable, and a macro the build must define as
// the default folder. An empty variable counts as unset.
std::filesystem::path Fixtures() {
  const char* env = std::getenv("ZW_FIXTURES");
  return env && *env ? env : ZW_FIXTURES;
}

// The file's bytes, or empty when the folder is not there (the test then skips).
std::string Published(const std::string& name) {
  // Binary mode keeps NUL bytes and line ends as they are on every platform. A file that cannot be
  // opened yields no characters, hence the empty string.
  std::ifstream in(Fixtures() / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Declares the variable in the calling scope, so each use in one scope needs its own name.
// GTEST_SKIP returns from the function: inside a loop it ends the whole test, not just one round.
// The closing static_assert takes the semicolon written after the macro.
#define PUBLISHED(bytes, name)                                                                    \
  std::string bytes = Published(name);                                                            \
  if ((bytes).empty()) GTEST_SKIP() << "no published crossword files in " << Fixtures().string(); \
  static_assert(true)

// The start square counts from 1. Texts are in the door's single-byte characters, where 0x82 is an
// accented e.
struct Word {
  bool across;
  int column, row;
  const char* answer;
  const char* clue;
};

// across and down are the numbers of words in each direction; some holds a few words to compare in
// full.
struct Accepted {
  const char* file;
  Format format;
  const char* title;
  const char* author;
  int columns, rows;
  size_t across, down;
  std::vector<Word> some;
};

const puzzle::PuzzleWord* Find(const puzzle::Puzzle& p, const Word& w) {
  return (w.across ? p.across : p.down).Find(w.column, w.row);
}

// Each file is recognised, imported and compared with the table, then written with FormatPuzzle
// and parsed again. The title with "\224" uses octal because a hex escape would take the following
// d as another digit.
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
       {{true, 1, 3, "LIT", "???"}, {false, 2, 1, "PHI", "\xed"}}},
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
       {{true, 3, 6, "DANTE", "Writer of the Divina Commedia"}, {false, 1, 1, "HAHA", "Alternative to ?"}}},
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
    SCOPED_TRACE(f.file);
    PUBLISHED(bytes, f.file);
    EXPECT_EQ(DetectFormat(bytes), f.format);
    Outcome<puzzle::Puzzle> imported = Import(bytes);
    ASSERT_TRUE(imported.ok()) << imported.refusal;
    // The message is built only when the check fails, so warnings[0] is not touched while the list
    // is empty.
    EXPECT_TRUE(imported.warnings.empty()) << imported.warnings[0];
    const puzzle::Puzzle& p = imported.value;
    EXPECT_EQ(p.title, f.title);
    EXPECT_EQ(p.author, f.author);
    EXPECT_EQ(p.columns, f.columns);
    EXPECT_EQ(p.rows, f.rows);
    EXPECT_EQ(p.across.count(), f.across);
    EXPECT_EQ(p.down.count(), f.down);
    for (const Word& w : f.some) {
      const puzzle::PuzzleWord* word = Find(p, w);
      ASSERT_TRUE(word) << w.answer;
      EXPECT_EQ(word->answer, w.answer);
      EXPECT_EQ(word->clue, w.clue);
    }

    // The game reads what would be stored, with the same words and clues,
    // none solved, and nothing in it a terminal would act on.
    std::string stored = puzzle::FormatPuzzle(p);
    text::TextLines lines(stored);
    puzzle::ReadResult result = puzzle::ParsePuzzle(lines);
    ASSERT_EQ(result.error, puzzle::PuzzleError::None);
    const puzzle::Puzzle& reread = result.puzzle;
    for (bool across : {true, false}) {
      const puzzle::WordList& before = across ? p.across : p.down;
      const puzzle::WordList& after = across ? reread.across : reread.down;
      // Has to stop the test on a mismatch, because the loop uses one index for both lists.
      ASSERT_EQ(before.count(), after.count());
      for (size_t i = 0; i < before.count(); ++i) {
        EXPECT_EQ(after.at(i).column, before.at(i).column);
        EXPECT_EQ(after.at(i).row, before.at(i).row);
        EXPECT_EQ(after.at(i).answer, before.at(i).answer);
        EXPECT_EQ(after.at(i).clue, before.at(i).clue);
        EXPECT_FALSE(after.at(i).solved);
      }
    }
    // Unsigned, so that a byte such as 0x82 counts as 130; as a signed char it would be negative
    // and fail the test for 32 and up.
    for (unsigned char b : stored) {
      if (b != '\r' && b != '\n') {
        ASSERT_TRUE(b >= 32 && b != 127) << int(b);
      }
    }
  }
}

TEST(Published, DamagedAndRebusFilesAreRefusedWithTheirReason) {
  struct Refused {
    const char* file;
    // For the cut file the first number is the clues that are complete and the second is the count
    // its header claims.
    const char* reason;
  } files[] = {
      {"truncated-strings.puz", "The file is cut short in its clues (35 of 8704 are there)"},
      {"text_format_v2_rebus.txt", "Rebus squares cannot be played here: 1,1 and 1,2"},
  };
  for (const Refused& f : files) {
    SCOPED_TRACE(f.file);
    PUBLISHED(bytes, f.file);
    Outcome<puzzle::Puzzle> imported = Import(bytes);
    EXPECT_EQ(imported.refusal, f.reason);
  }
}

// Reads with ReadCrossword instead of Import, which gives the texts before they are fitted to the
// door.
TEST(Published, ReadByTheReadersTheyKeepWhatTheDoorDropsOrCuts) {
  PUBLISHED(bytes, "example_v2.ipuz");
  Outcome<Crossword> read = ReadCrossword(Format::Ipuz, bytes);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value.copyright, "2011 Puzzazz");
  // The 37 across and 41 down words of this file.
  EXPECT_EQ(read.value.clues.size(), 78u);
  PUBLISHED(jpz, "inline-style-sample.jpz");
  Outcome<Crossword> fromJpz = ReadCrossword(Format::Jpz, jpz);
  ASSERT_TRUE(fromJpz.ok());
  // Seven across clues come first, so index 7 is the first down clue. Its last four bytes are one
  // emoji in UTF-8, for which the imported puzzle has a "?".
  EXPECT_EQ(fromJpz.value.clues[7].text, "Alternative to \xf0\x9f\x98\x82");
}

}  // namespace
}  // namespace zw::formats
