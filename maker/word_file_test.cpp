/*
 * Feeds short byte strings to ParseWordFile and compares the accepted words and the exact refusal
 * texts. The first test parses each case by itself, so its line number is 1. The second puts
 * several lines into one input to check what depends on the lines before: numbering, duplicates
 * and going on after a refusal.
 */
#include "maker/word_file.h"

#include <gtest/gtest.h>

namespace zw::maker {
namespace {

TEST(WordFile, EachLineIsAWordOrRefusedWithItsNumberAndWhy) {
  // Answer decides how ClueOrWhy is read: as the converted clue beside an answer, as the whole
  // refusal text beside null.
  struct Case {
    const char* Line;
    const char* Answer;  // null when refused
    const char* ClueOrWhy;
  };
  const Case cases[] = {
      {"CAT\tFeline friend", "CAT", "Feline friend"},
      {"owl Night bird (3)", "OWL", "Night bird (3)"},  // the first blank, small letters
      {"ICE CREAM\tA cold treat", nullptr, "line 1: \"ICE CREAM\" holds a blank, which is no letter"},
      {"  dog   Barks  ", "DOG", "Barks"},                  // blanks around and between
      {"caf\xc3\xa9\tCoffee shop", "CAFE", "Coffee shop"},  // an accented letter as its base
      {"caf\xe9\tIn Windows-1252", "CAFE", "In Windows-1252"},
      {"NA\xc3\x8fVE\tArtless", "NAIVE", "Artless"},
      {"PI\tRatio, \xcf\x80", "PI", "Ratio, \xe3"},  // the clue in code page 437
      {"C4T\tA digit", nullptr, "line 1: \"C4T\" holds 4, which is no letter"},
      {"RE-DO\tAgain", nullptr, "line 1: \"RE-DO\" holds -, which is no letter"},
      {"CAT", nullptr, "line 1: \"CAT\" has no clue"},
      {"CAT\t   ", nullptr, "line 1: \"CAT\" has no clue"},
      {"A\tThe first letter", nullptr, "line 1: \"A\" is too short: a word has two letters at least"},
      {"ABCDEFGHIJKLMNOPQRSTU\tThe alphabet, nearly", nullptr,
       "line 1: \"ABCDEFGHIJKLMNOPQRSTU\" has 21 letters; the grid has room for 20"},
      {"LONG\t0123456789012345678901234567890123456789012345678901234567890123456789012345", nullptr,
       "line 1: the clue of \"LONG\" has 76 characters; the door shows 75"},
  };
  for (const Case& c : cases) {
    // Room for 20 letters makes the 21-letter case fail by one letter.
    WordFile file = ParseWordFile(c.Line, 20);
    if (c.Answer) {
      ASSERT_EQ(file.Words.size(), 1u) << c.Line;
      EXPECT_TRUE(file.Refusals.empty()) << c.Line;
      EXPECT_EQ(file.Words[0].Answer, c.Answer) << c.Line;
      EXPECT_EQ(file.Words[0].Clue, c.ClueOrWhy) << c.Line;
      EXPECT_EQ(file.Words[0].Line, 1) << c.Line;
    } else {
      EXPECT_TRUE(file.Words.empty()) << c.Line;
      EXPECT_EQ(file.Refusals, std::vector<std::string>{c.ClueOrWhy}) << c.Line;
    }
  }
}

TEST(WordFile, BlankLinesAreSkippedDuplicatesAndLongLinesRefused) {
  std::string bytes = "CAT\tFeline\r\n\r\n   \r\nDOG\tCanine\r\ncat\tAgain\n" + std::string(1001, 'X') + "\nOWL\tHoots";
  WordFile file = ParseWordFile(bytes, 10);
  ASSERT_EQ(file.Words.size(), 3u);
  EXPECT_EQ(file.Words[1].Answer, "DOG");
  EXPECT_EQ(file.Words[1].Line, 4);
  EXPECT_EQ(file.Words[2].Line, 7);
  EXPECT_EQ(file.Refusals, (std::vector<std::string>{"line 5: \"cat\" is on line 1 already",
                                                     "line 6: longer than 1000 characters, so no word and clue"}));
  // A smaller grid takes shorter words.
  EXPECT_EQ(ParseWordFile("ELEPHANT\tBig", 7).Refusals,
            std::vector<std::string>{"line 1: \"ELEPHANT\" has 8 letters; the grid has room for 7"});
}

}  // namespace
}  // namespace zw::maker
