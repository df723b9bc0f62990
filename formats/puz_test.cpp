/*
 * Checks the .puz reader, writer and scrambling on a 3 by 3 grid that WritePuz itself turns into
 * bytes. Tests patch those bytes at fixed offsets or append sections, and Resummed then sets the
 * checksums again so that the reader reports just the change under test. A patch left without it
 * is meant to bring a warning, or a refusal that comes before the sums are compared. Messages are
 * compared by their words, so rewording one breaks tests here.
 */
#include "formats/puz.h"

#include <gtest/gtest.h>

#include "tests/support/crosswords.h"

namespace zw::formats {
namespace {

using namespace std::string_literals;

// 1 Across CAT, 1 Down CAB, 2 Down TOW, 3 Across BOW.
const std::vector<std::string> kRows = {"CAT", "A.O", "BOW"};
const std::vector<std::string> kClues = {"Pet", "Taxi", "Pull", "Ship's front"};
// After the 52-byte header come 9 bytes of solution and 9 of fill, so the title starts at 70.
// Another grid size would move it.
constexpr size_t kSolutionAt = 0x34, kFillAt = 0x34 + 9, kTitleAt = 0x34 + 18;

std::string Written(const std::vector<std::string>& rows = kRows, const std::vector<std::string>& clues = kClues,
                    const std::string& title = "Test") {
  Outcome<std::string> out = WritePuz(testing::MakeCrossword(rows, clues, title));
  EXPECT_TRUE(out.ok()) << out.Refusal;
  return out.Value;
}

// For use after patching bytes that the sums cover; without it a checksum warning would join the
// result.
std::string Resummed(const std::string& file) {
  Outcome<std::string> out = WithPuzChecksums(file);
  EXPECT_TRUE(out.ok()) << out.Refusal;
  return out.Value;
}

// The length goes low byte first, and the two zero bytes hold the place of the checksum that
// Resummed sets.
std::string Section(const std::string& name, const std::string& data) {
  return name + char(data.size() & 0xFF) + char(data.size() >> 8) + "\0\0"s + data + '\0';
}

// Row by row with a dot for a block: CAT, A.O, BOW gives CATA.OBOW.
std::string SolutionOf(const Crossword& cw) {
  std::string s;
  for (const Square& sq : cw.Squares) s += sq.Kind == Square::Letter ? sq.Solution : ".";
  return s;
}

TEST(Puz, AWrittenFileReadsBackWithEveryChecksumRight) {
  Outcome<Crossword> read = ReadPuz(Written());
  ASSERT_TRUE(read.ok()) << read.Refusal;
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_EQ(SolutionOf(read.Value), "CATA.OBOW");
  // Clue numbers come from the grid, never from the file.
  ASSERT_EQ(read.Value.Clues.size(), 4u);
  struct Expected {
    formats::Direction Direction;
    int Number, Column, Row;
    const char* Text;
  } expected[] = {{Direction::Across, 1, 1, 1, "Pet"},
                  {Direction::Down, 1, 1, 1, "Taxi"},
                  {Direction::Down, 2, 3, 1, "Pull"},
                  {Direction::Across, 3, 1, 3, "Ship's front"}};
  for (size_t i = 0; i < 4; ++i) {
    const Clue& c = read.Value.Clues[i];
    EXPECT_EQ(c.Direction, expected[i].Direction);
    EXPECT_EQ(c.Number, expected[i].Number);
    EXPECT_EQ(c.Column, expected[i].Column);
    EXPECT_EQ(c.Row, expected[i].Row);
    EXPECT_EQ(c.Text, expected[i].Text);
  }
}

TEST(Puz, AChangedByteIsStillReadWithAWarningNamingTheChecksums) {
  // The lists show how the sums overlap. Title and fill enter the global and masked sums, and 0x30
  // enters all three; 0x00 and 0x13 are stored sums, so a flip there upsets just its own
  // comparison.
  struct Case {
    size_t At;
    const char* Which;
  } cases[] = {
      {kTitleAt, "whole file, masked"},      // a string
      {kFillAt, "whole file, masked"},       // the solver's grid
      {0x30, "whole file, masked, header"},  // the kind of puzzle, in the checked header
      {0x00, "whole file"},                  // the stored checksum itself
      {0x13, "masked"},
  };
  for (const Case& c : cases) {
    std::string file = Written();
    file[c.At] ^= 0x01;
    Outcome<Crossword> read = ReadPuz(file);
    ASSERT_TRUE(read.ok()) << read.Refusal;
    ASSERT_EQ(read.Warnings.size(), 1u);
    EXPECT_EQ(read.Warnings[0], "The file's checksums do not match ("s + c.Which +
                                    "): it may have been changed since it was made; read anyway");
  }
}

TEST(Puz, BytesBeforeTheHeaderAreSkipped) {
  Outcome<Crossword> read = ReadPuz("From: a mail gateway\r\n\r\n" + Written());
  ASSERT_TRUE(read.ok()) << read.Refusal;
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_EQ(SolutionOf(read.Value), "CATA.OBOW");
  // Without its first byte the file has the magic at 1, with one byte before it where two are
  // needed.
  EXPECT_EQ(ReadPuz(Written().substr(1)).Refusal, "The file is cut short in its header");
  EXPECT_EQ(ReadPuz("hello").Refusal, "This is not an Across Lite puzzle");
}

TEST(Puz, ACutFileIsRefusedAndNeverReadPastItsEnd) {
  std::string whole = Resummed(Written() + Section("GEXT", std::string(9, '\0')));
  // The last clue has 12 characters and a NUL, hence 13; the empty notes are one more NUL.
  const size_t cluesEnd = whole.find("Ship's front") + 13, notesEnd = cluesEnd + 1;
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    std::string cut = whole.substr(0, n);  // a buffer of its own, so reading past it shows
    Outcome<Crossword> read = ReadPuz(cut);
    // Two checksum bytes and the 12-byte magic make 14; a shorter cut has no whole magic.
    if (n < 14) {
      EXPECT_EQ(read.Refusal, "This is not an Across Lite puzzle");
    } else if (n < cluesEnd) {
      EXPECT_EQ(read.Refusal.rfind("The file is cut short in its ", 0), 0u) << read.Refusal;
    } else if (n == cluesEnd || (n >= notesEnd && n < notesEnd + 8)) {
      EXPECT_TRUE(read.ok()) << read.Refusal;  // no notes; a few bytes that are no section
    } else {
      // Once the 8 head bytes are there, the length of 9 calls for 18 bytes in all, so each
      // shorter cut is refused.
      EXPECT_EQ(read.Refusal, "The file is cut short in its GEXT section");
    }
  }
  EXPECT_EQ(ReadPuz(whole.substr(0, kSolutionAt + 10)).Refusal, "The file is cut short in its grid");
}

TEST(Puz, ExtraSectionsAreSkippedAndChecked) {
  std::string gext(9, '\0');
  gext[4] = '\x80';  // a circled square
  // ZZZZ is four capitals, so it is stepped over by its length and its checksum is compared too;
  // the two last bytes are too few for a section.
  std::string file = Resummed(Written() + Section("GEXT", gext) + Section("LTIM", "12,0") +
                              Section("RUSR", std::string(9, '\0')) + Section("ZZZZ", "unknown") + "\x01\x02");
  Outcome<Crossword> read = ReadPuz(file);
  ASSERT_TRUE(read.ok()) << read.Refusal;
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_EQ(SolutionOf(read.Value), "CATA.OBOW");

  // Past the 8 head bytes, index 4 of the data. The whole-file sum leaves sections out, so the
  // warning names GEXT alone.
  file[file.find("GEXT") + 8 + 4] = '\x81';
  read = ReadPuz(file);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.Warnings.size(), 1u);
  EXPECT_NE(read.Warnings[0].find("(GEXT section)"), std::string::npos) << read.Warnings[0];
}

TEST(Puz, RebusSquaresAreRefusedByName) {
  std::string grbs(9, '\0');
  grbs[2] = 2;  // 3,1
  grbs[8] = 1;  // 3,3
  std::string file = Resummed(Written() + Section("GRBS", grbs) + Section("RTBL", " 1:STAR; 2:BIG;"));
  EXPECT_EQ(ReadPuz(file).Refusal, "Rebus squares cannot be played here: 3,1 and 3,3");
}

// The letters read down the columns, scrambled with the key, as Across Lite
// stores a locked puzzle: the plain letters' checksum at 0x1E, 4 at 0x32.
std::string Scrambled(const std::string& key) {
  std::string file = Written();
  // Offsets in the whole file, in the reader's column order: this grid gives CABAOTOW, eight
  // letters without the block.
  std::vector<size_t> order;
  for (size_t column = 0; column < 3; ++column) {
    for (size_t row = 0; row < 3; ++row) {
      if (file[kSolutionAt + row * 3 + column] != '.') order.push_back(kSolutionAt + row * 3 + column);
    }
  }
  std::string plain;
  for (size_t at : order) plain += file[at];
  std::string scrambled = ScrambleLetters(plain, key);
  for (size_t i = 0; i < order.size(); ++i) file[order[i]] = scrambled[i];
  uint16_t sum = PuzChecksum(plain);
  file[0x1E] = char(sum & 0xFF);
  file[0x1F] = char(sum >> 8);
  file[0x32] = 4;
  // The sums cover the solution and the mark at 0x32, so they are set after both have changed.
  return Resummed(file);
}

TEST(Puz, AScrambledPuzzleIsReadOnlyWithItsKey) {
  std::string file = Scrambled("2413");
  ASSERT_NE(file.substr(kSolutionAt, 9), "CATA.OBOW");
  // 1234 has the right form and fails at the plain letters' checksum; 24135 and the key with an
  // escape character fail before any unscrambling. That literal is split so that \x1b does not
  // take the digits after it as hex.
  struct Case {
    const char* Key;
    const char* Refusal;
  } cases[] = {
      {"", "The puzzle is scrambled: it needs its four-digit key"},
      {"1234", "The key 1234 does not unlock this puzzle"},
      {"24135", "A key is four digits, not 24135"},
      {"2\x1b"
       "13",
       "A key is four digits, not 213"},
      {"2413", ""},
  };
  for (const Case& c : cases) {
    Outcome<Crossword> read = ReadPuz(file, {c.Key});
    EXPECT_EQ(read.Refusal, c.Refusal) << c.Key;
    EXPECT_TRUE(read.Warnings.empty());
    if (read.ok()) {
      EXPECT_EQ(SolutionOf(read.Value), "CATA.OBOW");
    }
  }
  Outcome<Crossword> plain = ReadPuz(Written(), {"2413"});
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.Warnings, std::vector<std::string>{"The puzzle is not scrambled: no key is needed"});
}

TEST(Puz, ScramblingIsUndoneForAnyLengthAndKey) {
  const std::string letters = "ACROSSANDDOWNAREWORDSINAGRIDOFLETTERSXYZ";
  for (const char* key : {"0000", "1234", "9999", "2413", "0902"}) {
    // Short lengths with 9999 or 0902 reach the case where a digit is not less than the length and
    // the letters are not turned.
    for (size_t length = 1; length <= letters.size(); ++length) {
      std::string plain = letters.substr(0, length);
      std::string scrambled = ScrambleLetters(plain, key);
      EXPECT_EQ(scrambled.size(), length);
      EXPECT_EQ(UnscrambleLetters(scrambled, key), plain) << key << " " << length;
      // Key 0000 neither shifts nor turns, and four deals alone can restore the order, as they do
      // for 14 letters.
      if (length >= 8 && std::string(key) != "0000") {
        EXPECT_NE(scrambled, plain) << key;
      }
    }
  }
}

TEST(Puz, StringsAreUtf8FromVersion2AndWindows1252Before) {
  struct Case {
    const char* Version;
    std::string Title;
    const char* Read;
  } cases[] = {
      {"1.3", "Caf\xe9", "Café"},      {"1.2", "\x93Hi\x94", "“Hi”"}, {"2.0", "Caf\xc3\xa9", "Café"},
      {"1.3", "Caf\xc3\xa9", "CafÃ©"}, {"2.0", "Caf\xe9", "Café"},  // not UTF-8 after all
  };
  for (const Case& c : cases) {
    // Cafe holds the place of four title bytes. The five-byte UTF-8 title makes the file longer,
    // which works because strings are found by their NULs.
    std::string file = Written(kRows, kClues, "Cafe");
    file.replace(0x18, 3, c.Version);
    file.replace(kTitleAt, 4, c.Title);
    Outcome<Crossword> read = ReadPuz(Resummed(file));
    ASSERT_TRUE(read.ok()) << read.Refusal;
    EXPECT_TRUE(read.Warnings.empty());
    EXPECT_EQ(read.Value.Title, c.Read) << c.Version;
  }
}

TEST(Puz, TheCluesMustBeThoseOfTheGrid) {
  // With 3, the last clue is read as the notes; with 5, the NUL of the empty notes serves as an
  // empty fifth clue. Both layouts are whole, so the refusal comes from the grid's count.
  for (int count : {3, 5}) {
    std::string file = Written();
    file[0x2E] = static_cast<char>(count);
    EXPECT_EQ(ReadPuz(Resummed(file)).Refusal,
              "The file has " + std::to_string(count) + " clues for the 4 words of its grid");
  }
  std::string file = Written();
  // Not resummed: a zero width is refused while the layout is read, and Resummed would fail on it
  // too.
  file[0x2C] = 0;
  EXPECT_EQ(ReadPuz(file).Refusal, "The puzzle has no squares");
}

TEST(Puz, TheWriterRefusesWhatTheFormatCannotHold) {
  Crossword cw = testing::MakeCrossword(kRows, kClues);
  cw.Clues.pop_back();
  EXPECT_EQ(WritePuz(cw).Refusal, "No clue for 3 Across");
  cw = testing::MakeCrossword(kRows, kClues);
  cw.at(2, 1).Solution = "AB";
  EXPECT_EQ(WritePuz(cw).Refusal, "Square 2,1 holds something a .puz file cannot");
  cw = testing::MakeCrossword(kRows, kClues, "Ça “va”");
  Outcome<std::string> file = WritePuz(cw);
  ASSERT_TRUE(file.ok());
  // Each accented letter or curly quote is one byte in Windows-1252, which makes 8 with the NUL.
  // The literal is split because an a right after \xc7 would count as a hex digit.
  EXPECT_EQ(file.Value.substr(kTitleAt, 8),
            "\xc7"
            "a \x93va\x94\0"s);
}

}  // namespace
}  // namespace zw::formats
