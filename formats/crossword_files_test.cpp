// Crossword files read from disk as zarnasst import reads them: the
// project's own (tests/data/crosswords) always, and the files other
// programs made where they lie (never copied into the project) when that
// folder is there; ZW_FIXTURES in the environment names another one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "puzzle/numbering.h"
#include "puzzle/reader.h"

namespace zw::formats {
namespace {

// An environment variable that is set but empty counts as not set, so the fallback folder is used.
std::filesystem::path Fixtures() {
  const char* env = std::getenv("ZW_FIXTURES");
  return env && *env ? env : ZW_FIXTURES;
}

// A file of the project's own is named "own/NAME"; the others are published.
bool IsOwn(const std::string& name) { return name.rfind("own/", 0) == 0; }

// The file's bytes; empty for a published one when the folder is not there.
std::string Bytes(const std::string& name) {
  std::filesystem::path path = IsOwn(name) ? std::filesystem::path(ZW_OWN_CROSSWORDS) / name.substr(4)
                                           : Fixtures() / name;
  // Binary, so that line ends arrive as they are in the file; a file that cannot be opened reads
  // as empty.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // EXPECT and not ASSERT, because a fatal check needs a function that returns void. An absent
  // file of the project's own fails the test here, while a published one passes and comes back
  // empty for the caller to skip.
  EXPECT_TRUE(!IsOwn(name) || !bytes.empty()) << path;
  return bytes;
}

// The bytes of each file whose folder is there, the own ones always.
#define FILE_BYTES(bytes, name)    \
  std::string bytes = Bytes(name); \
  if ((bytes).empty() && !IsOwn(name)) continue

// A word to look for in an imported puzzle. The start square counts from 1; Answer and Clue are
// bytes in the door's code page, so an e with acute accent is \x82.
struct Word {
  bool Across;
  int Column, Row;
  const char* Answer;
  const char* Clue;
};

// What one file must import as. Across and Down are the full counts of words, while Some holds
// only samples to look up. The table fills it by position, so a new field in the middle would
// shift the values after it.
struct Accepted {
  const char* File;
  formats::Format Format;
  const char* Title;
  const char* Author;
  int Columns, Rows;
  size_t Across, Down;
  std::vector<Word> Some;
  // An entry that leaves it out expects no warning at all, since the lists are compared whole and
  // in order.
  std::vector<std::string> Warnings = {};  // what the sysop is told was lost
};

const puzzle::PuzzleWord* Find(const puzzle::Puzzle& p, const Word& w) {
  return (w.Across ? p.Across : p.Down).Find(w.Column, w.Row);
}

// Takes each file through import, then through the stored form and the game's own reader, and
// compares both ends. The format must be recognised from the bytes alone, and the title, sizes,
// word counts and warnings must agree with the table.
TEST(CrosswordFiles, EveryFileIsImportedAndReadsBackThroughTheGamesReader) {
  const Accepted files[] = {
      {"own/small.puz",
       Format::Puz,
       "Own Small",
       "Zarn Tester",
       3,
       3,
       2,
       2,
       {{true, 1, 1, "TOP", "Lid of a jar"}, {false, 1, 1, "TAP", "Light knock, d\x82j\x85 vu"}}},
      {"own/utf8.puz",
       Format::Puz,
       "\x9a"
       "ber Small - 2.0",
       "Zarn Tester",
       3,
       3,
       2,
       2,
       {{false, 1, 1, "TAP", "Light knock ?"}},
       {"Clue 1 Down loses 1 character to \"?\""}},
      {"own/zipped.jpz",
       Format::Jpz,
       "Zipped Small",
       "Zarn Tester",
       3,
       3,
       2,
       2,
       {{true, 1, 3, "POT", "Cooking vessel"}, {false, 3, 1, "PAT", "Pat's partner, reversed?"}}},
      {"own/latin1.txt",
       Format::AcrossText,
       "Caf\x82 Small",
       "Zarn Tester",
       3,
       3,
       2,
       2,
       {{true, 1, 3, "POT", "Cooking vessel"}}},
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
    SCOPED_TRACE(f.File);
    // The macro declares bytes and holds a continue, so it must stand directly in a loop's body;
    // here it goes on to the next file when a published one is absent.
    FILE_BYTES(bytes, f.File);
    EXPECT_EQ(DetectFormat(bytes), f.Format);
    Outcome<puzzle::Puzzle> imported = Import(bytes);
    // Fatal, as what follows needs a puzzle to look at; it ends the test for the files after this
    // one too.
    ASSERT_TRUE(imported.ok()) << imported.Refusal;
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
    ASSERT_EQ(result.Error, puzzle::PuzzleError::None);
    const puzzle::Puzzle& reread = result.Puzzle;
    for (bool across : {true, false}) {
      const puzzle::WordList& before = across ? p.Across : p.Down;
      const puzzle::WordList& after = across ? reread.Across : reread.Down;
      // Equal counts first, so that the index below is in range for both lists. The words are
      // compared place by place, so their order has to survive as well.
      ASSERT_EQ(before.count(), after.count());
      for (size_t i = 0; i < before.count(); ++i) {
        EXPECT_EQ(after.at(i).Column, before.at(i).Column);
        EXPECT_EQ(after.at(i).Row, before.at(i).Row);
        EXPECT_EQ(after.at(i).Answer, before.at(i).Answer);
        EXPECT_EQ(after.at(i).Clue, before.at(i).Clue);
        EXPECT_FALSE(after.at(i).Solved);
      }
    }
    // unsigned char keeps accented letters, from 128 up, positive and so past b >= 32. Carriage
    // return and line feed are let through as line ends.
    for (unsigned char b : stored) {
      if (b != '\r' && b != '\n') {
        ASSERT_TRUE(b >= 32 && b != 127) << int(b);
      }
    }
  }
}

// Compares the whole refusal, so the counts and the square names are checked too: 2,1 is column 2,
// row 1, in the form SquareList gives.
TEST(CrosswordFiles, DamagedAndRebusFilesAreRefusedWithTheirReason) {
  struct Refused {
    const char* File;
    const char* Reason;
  } files[] = {
      {"own/cut.puz", "The file is cut short in its clues (2 of 4 are there)"},
      {"own/rebus.puz", "Rebus squares cannot be played here: 2,1"},
      {"own/rebus.txt", "Rebus squares cannot be played here: 2,1"},
      {"truncated-strings.puz", "The file is cut short in its clues (35 of 8704 are there)"},
      {"text_format_v2_rebus.txt", "Rebus squares cannot be played here: 1,1 and 1,2"},
  };
  for (const Refused& f : files) {
    SCOPED_TRACE(f.File);
    FILE_BYTES(bytes, f.File);
    Outcome<puzzle::Puzzle> imported = Import(bytes);
    EXPECT_EQ(imported.Refusal, f.Reason);
  }
}

// Calls ReadCrossword directly, which gives UTF-8 before the door's code page narrows it. The
// title keeps its U+00DC and en dash here, where the import of the same file shows \x9a and a
// hyphen.
TEST(CrosswordFiles, ReadByTheReadersTheyKeepWhatTheDoorDropsOrCuts) {
  Outcome<Crossword> own = ReadCrossword(Format::Puz, Bytes("own/utf8.puz"));
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(own.Value.Title,
            "\xc3\x9c"
            "ber Small \xe2\x80\x93 2.0");
  // The snowman U+2603 is still there; the import turns this clue's last character into "?" and
  // warns of it.
  EXPECT_EQ(own.Value.Clues[1].Text, "Light knock \xe2\x98\x83");
  // What the published files keep, when they are there.
  if (std::string ipuz = Bytes("example_v2.ipuz"); !ipuz.empty()) {
    Outcome<Crossword> read = ReadCrossword(Format::Ipuz, ipuz);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.Value.Copyright, "2011 Puzzazz");
    EXPECT_EQ(read.Value.Clues.size(), 78u);
  }
  if (std::string jpz = Bytes("inline-style-sample.jpz"); !jpz.empty()) {
    Outcome<Crossword> fromJpz = ReadCrossword(Format::Jpz, jpz);
    ASSERT_TRUE(fromJpz.ok());
    // Index 7 is the first clue down, after the seven across ones.
    EXPECT_EQ(fromJpz.Value.Clues[7].Text, "Alternative to \xf0\x9f\x98\x82");
  }
}

// Reads each file twice, once as published and once imported, and matches words by start square
// and direction. The number the file prints must equal the one the door works out.
TEST(CrosswordFiles, TheDoorNumbersEveryImportedWordAsItWasPublished) {
  struct File {
    const char* Name;
    Format Kind;
  } files[] = {{"own/small.puz", Format::Puz},          {"own/zipped.jpz", Format::Jpz},
               {"own/latin1.txt", Format::AcrossText},  {"alpha-bits.puz", Format::Puz},
               {"example_v2.ipuz", Format::Ipuz},       {"text_format_v1.txt", Format::AcrossText},
               {"inline-style-sample.jpz", Format::Jpz}};
  for (const File& f : files) {
    SCOPED_TRACE(f.Name);
    FILE_BYTES(bytes, f.Name);
    Outcome<Crossword> published = ReadCrossword(f.Kind, bytes);
    Outcome<puzzle::Puzzle> door = Import(bytes);
    ASSERT_TRUE(published.ok() && door.ok()) << published.Refusal << door.Refusal;
    const puzzle::ClueNumbers numbers = puzzle::NumberClues(door.Value);
    size_t checked = 0;
    for (const Clue& clue : published.Value.Clues) {
      // The file gave no number, so there is nothing to compare; such a clue is not counted in
      // checked either.
      if (clue.Number == 0) continue;
      const puzzle::Direction along = clue.Direction == Direction::Across ? puzzle::Direction::Across
                                                                          : puzzle::Direction::Down;
      const puzzle::WordList& list = door.Value.words(along);
      for (size_t i = 0; i < list.count(); ++i) {
        if (list.at(i).Column != clue.Column || list.at(i).Row != clue.Row) continue;
        // numbers.of(along) runs parallel to the word list, so the index of the word is also the
        // index of its number.
        EXPECT_EQ(numbers.of(along)[i], clue.Number) << clue.Column << "," << clue.Row;
        ++checked;
      }
    }
    // Without this count a word whose start square matched no clue would slip by unseen. For the
    // small grid it must be 2 + 2 = 4.
    EXPECT_EQ(checked, door.Value.Across.count() + door.Value.Down.count());
  }
}

// Every file holds the same grid: TOP / A.A / POT.
void ExpectTheSmallGrid(const puzzle::Puzzle& p) {
  EXPECT_EQ(p.Columns, 3);
  EXPECT_EQ(p.Rows, 3);
  // Two each way: the middle row and column hold single letters parted by a block, which make no
  // word. Fatal, since at(0) and at(1) follow, but it ends only this helper and not the test that
  // called it.
  ASSERT_EQ(p.Across.count(), 2u);
  ASSERT_EQ(p.Down.count(), 2u);
  EXPECT_EQ(p.Across.at(0).Answer, "TOP");
  EXPECT_EQ(p.Across.at(1).Answer, "POT");
  EXPECT_EQ(p.Down.at(0).Answer, "TAP");
  EXPECT_EQ(p.Down.at(1).Answer, "PAT");
}

// The project's own files, each showing one feature or fault of a format.
TEST(CrosswordFiles, EachOwnFileIsReadOrRefusedAsItsFormatSays) {
  const std::string kChecksums =
      "The file's checksums do not match (whole file): it may have been changed since "
      "it was made; read anyway";
  // One row of the table is one import, so the scrambled file stands three times: with no key, a
  // wrong one and the right one. Title and Clue are not looked at when the import is refused.
  struct Case {
    const char* File;
    Format Kind;
    const char* Key;
    const char* Refusal;  // empty: imported
    const char* Title;    // in the door's code page
    const char* Clue;     // 1 Down
    std::vector<std::string> Warnings;
  } cases[] = {
      // every checksum right; a clue in Windows-1252, as before version 2.0
      {"small.puz", Format::Puz, "", "", "Own Small", "Light knock, d\x82j\x85 vu", {}},
      // one checksum changed: read, and said so
      {"changed.puz", Format::Puz, "", "", "Own Small", "Light knock, d\x82j\x85 vu", {kChecksums}},
      {"cut.puz", Format::Puz, "", "The file is cut short in its clues (2 of 4 are there)", "", "", {}},
      // version 2.0: UTF-8; a dash the door's code page lacks is a hyphen, a snowman is lost
      {"utf8.puz",
       Format::Puz,
       "",
       "",
       "\x9a"
       "ber Small - 2.0",
       "Light knock ?",
       {"Clue 1 Down loses 1 character to \"?\""}},
      {"scrambled-2413.puz", Format::Puz, "", "The puzzle is scrambled: it needs its four-digit key", "", "", {}},
      {"scrambled-2413.puz", Format::Puz, "1234", "The key 1234 does not unlock this puzzle", "", "", {}},
      {"scrambled-2413.puz", Format::Puz, "2413", "", "Locked Small", "Light knock", {}},
      {"rebus.puz", Format::Puz, "", "Rebus squares cannot be played here: 2,1", "", "", {}},
      {"zipped.jpz", Format::Jpz, "", "", "Zipped Small", "Light knock", {}},
      // Across Lite text in Windows-1252
      {"latin1.txt", Format::AcrossText, "", "", "Caf\x82 Small", "Light knock", {}},
      {"rebus.txt", Format::AcrossText, "", "Rebus squares cannot be played here: 2,1", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " " + c.Key);
    std::string bytes = Bytes(std::string("own/") + c.File);
    // Asked for the refused files too: a cut or scrambled file must still be recognised.
    EXPECT_EQ(DetectFormat(bytes), c.Kind);
    Outcome<puzzle::Puzzle> imported = Import(bytes, ImportOptions{c.Key});
    // Checked for accepted files as well, where it must be empty; an unexpected refusal shows its
    // text here, and the next line goes on to the following case.
    EXPECT_EQ(imported.Refusal, c.Refusal);
    if (!imported.ok()) continue;
    EXPECT_EQ(imported.Warnings, c.Warnings);
    EXPECT_EQ(imported.Value.Title, c.Title);
    EXPECT_EQ(imported.Value.Author, "Zarn Tester");
    ExpectTheSmallGrid(imported.Value);
    // The first word down is TAP, from 1,1; its clue carries the accents or the snowman in the
    // files that test an encoding.
    EXPECT_EQ(imported.Value.Down.at(0).Clue, c.Clue);
  }
}

}  // namespace
}  // namespace zw::formats
