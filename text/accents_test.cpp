/*
 * Checks the base letters from both sides, code page 437 bytes and Unicode code points. Each table
 * mixes letters that must change with characters that must not, so a mapping that reaches too far
 * fails as well.
 */
#include "text/accents.h"

#include <gtest/gtest.h>

namespace zw::text {
namespace {

TEST(Accents, LettersWithDiacriticsAreTheirBaseLetterInTheSameCase) {
  struct Case {
    uint8_t Byte;
    uint8_t Base;
  };
  const Case cases[] = {
      {0x82, 'e'},
      {0x90, 'E'},
      {0xA4, 'n'},
      {0xA5, 'N'},
      {0x81, 'u'},
      {0x9A, 'U'},
      {0x80, 'C'},
      {0x87, 'c'},
      {0x85, 'a'},
      {0x8F, 'A'},
      {0x98, 'y'},
      {0xA0, 'a'},
      {0xA3, 'u'},
      {0x99, 'O'},
      {0x8C, 'i'},
      // No diacritic: as they are.
      {'e', 'e'},
      {'Z', 'Z'},
      {0x91, 0x91} /* ae */,
      {0x9B, 0x9B} /* cent */,
      {0xE1, 0xE1} /* sharp s */,
      {0xA6, 0xA6},
      {0xDB, 0xDB},
      {0x7F, 0x7F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseLetter(c.Byte), c.Base) << int{c.Byte};
    // The two functions must agree: a byte has an accent exactly when its base letter differs from
    // it.
    EXPECT_EQ(HasAccent(c.Byte), c.Base != c.Byte) << int{c.Byte};
  }
  EXPECT_EQ(BaseLetters("caf\x82 \x90T\x90 a\xA4o"), "cafe ETE ano");
}

TEST(Accents, UnicodeLatinLettersHaveTheirBaseLetter) {
  struct Case {
    char32_t Codepoint;
    char Base;
  };
  // The zero cases take in U+00BF and U+0180, just outside the table at either end, and U+00C6,
  // U+00D7 and U+00DF, which are marked '~' inside it.
  const Case cases[] = {
      {0x00E9, 'e'}, {0x00C9, 'E'}, {0x010D, 'c'}, {0x010C, 'C'}, {0x0151, 'o'}, {0x0142, 'l'}, {0x017E, 'z'},
      {0x00C0, 'A'}, {0x017F, 's'},  // the first and the last of the table
      {0x00C6, 0},   {0x00DF, 0},   {0x00D7, 0},   {'e', 0},      {0x0180, 0},   {0x00BF, 0},   {0x20AC, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LatinBaseLetter(c.Codepoint), c.Base) << static_cast<int>(c.Codepoint);
}

}  // namespace
}  // namespace zw::text
