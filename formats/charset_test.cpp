/*
 * Checks the conversions against literal bytes. Tables of cases pair an input with its expected
 * output, and a failing input is printed beside the result; one test sweeps a range of code points
 * instead and checks a property of the output. Inputs are written as byte escapes where the exact
 * encoding matters, as for bad UTF-8.
 */
#include "formats/charset.h"

#include <gtest/gtest.h>

namespace zw::formats {
namespace {

TEST(DoorText, MapsToCodePage437OrAClosePlainForm) {
  struct Case {
    const char* Utf8;
    const char* Cp437;
  } cases[] = {
      {"plain text", "plain text"},
      {"Schrödinger", "Schr\224dinger"},
      {"café naïve", "caf\x82 na\213ve"},
      {"π ≈ 3.14, ½ °", "\xe3 \xf7 3.14, \xab \xf8"},
      {"“quoted” and ‘single’, it’s", "\"quoted\" and 'single', it's"},
      {"a–b—c−d", "a-b-c-d"},
      {"wait…", "wait..."},
      {"Łódź, Ærø, Ãnder", "L\242dz, \x92ro, Ander"},
      {"Œuvre, ﬁne", "OEuvre, fine"},
      {"©2021 Ｆｕｌｌ", "(c)2021 Full"},
      {"e\xcc\x81t\xc3\xa9", "et\x82"},  // a combining accent is dropped, a composed one kept
      {"  two   blanks\tand\r\nlines  ", "two blanks and lines"},
      {"no\xc2\240break", "no break"},  // not 255, which telnet lines double
      {"emoji \xf0\x9f\x92\x86\xf0\x9f\x8f\xbb\xe2\x80\x8d\xe2\x99\x82\xef\xb8\x8f end", "emoji ? end"},
      {"fire \xf0\x9f\x94\xa5\xf0\x9f\x94\xa5", "fire ??"},
      {"\xe2\x98\xba face", "? face"},  // in code page 437 only as the control byte 1
      {"bad \xff byte", "bad ? byte"},
      {"\x1b[2Jclear\x07", "[2Jclear"},
      {"del\x7f and csi \xc2\2336n", "del and csi 6n"},
      // compatible forms of its own characters
      {"10 \u2126, \u212b, \u212a", "10 \xea, \x8f, K"},
      {"\u03bcm, \u03b2, \u2211, x \u2208 \u2205", "\xe6m, \xe1, \xe4, x \xee \xed"},
  };
  // The expected side is a C string, compared up to its first zero byte, so a case cannot hold
  // byte 0.
  for (const Case& c : cases) EXPECT_EQ(ToDoorText(c.Utf8), c.Cp437) << c.Utf8;
}

TEST(DoorText, CountsTheCharactersLostToQuestionMarks) {
  struct Case {
    const char* Utf8;
    size_t Lost;
  } cases[] = {
      {"plain, caf\u00e9, \u2126", 0},
      {"fire \xf0\x9f\x94\xa5\xf0\x9f\x94\xa5", 2},
      {"a ? in the text", 0},  // a question mark given is no loss
      {"\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89 (3)", 3},
      {"emoji \xf0\x9f\x92\x86\xf0\x9f\x8f\xbb\xe2\x80\x8d\xe2\x99\x82\xef\xb8\x8f end", 1},  // one joined symbol
  };
  for (const Case& c : cases) {
    size_t lost = 0;
    std::string text = ToDoorText(c.Utf8, lost);
    EXPECT_EQ(lost, c.Lost) << c.Utf8;
    EXPECT_EQ(text, ToDoorText(c.Utf8)) << c.Utf8;
  }
}

TEST(DoorText, NeverABytePastTheGlyphsATerminalShows) {
  std::u32string everything;
  // Starts at 0, so it takes in the controls, and stops well short of the surrogates, which
  // EncodeUtf8 would replace.
  for (char32_t c = 0; c < 0x3000; ++c) everything += c;
  for (char32_t c : {0xFEFFu, 0xFF21u, 0x1F600u, 0x1F3FBu, 0xE0041u, 0x10FFFFu}) everything += c;
  // The whole range at once and one by one, so no character leans on its neighbours.
  std::vector<std::string> outputs = {ToDoorText(EncodeUtf8(everything))};
  // A character alone may give an empty string, which passes: only bytes that come out are judged.
  for (char32_t c : everything) outputs.push_back(ToDoorText(EncodeUtf8(std::u32string(1, c))));
  for (const std::string& out : outputs) {
    // Read as unsigned char, since as a signed char a byte above 127 would be negative and fail b
    // >= 32.
    for (unsigned char b : out) {
      ASSERT_TRUE(b >= 32 && b != 127 && b != 255) << "byte " << int(b);
    }
  }
}

TEST(Windows1252, ReadsItsOwnQuotesAndLatin1) {
  EXPECT_EQ(Windows1252ToUtf8("\x93hi\x94 caf\xe9 \x96 \xa9"), "“hi” café – ©");
  EXPECT_EQ(ToDoorText(Windows1252ToUtf8("x\x81y")), "xy");  // a byte it leaves undefined
  // Pi is in code page 437 but not in Windows-1252, and has no plain form, so this direction loses
  // it.
  EXPECT_EQ(ToWindows1252("“hi” café – π ö"), "\x93hi\x94 caf\xe9 \x96 ? \xf6");
  EXPECT_EQ(GuessToUtf8("café"), "café");
  EXPECT_EQ(GuessToUtf8("caf\xe9"), "café");
}

TEST(Utf8, BadFormsAreNotCharacters) {
  struct Case {
    std::string Bytes;
    bool Utf8;
  } cases[] = {
      {"plain", true},
      {"é€😀", true},
      {"\xef\xbf\xbd", true},  // U+FFFD itself
      {"\xc0\xaf", false},
      {"\xe0\x80\xaf", false},      // overlong
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xe2\x82", false},
      {"\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.Bytes), c.Utf8) << c.Bytes;
  // E2 promises three bytes but z is no continuation; the decoder marks E2, steps one byte and
  // then marks 82 as a stray.
  EXPECT_EQ(DecodeUtf8("a\xe2\x82z"), U"a\uFFFD\uFFFDz");  // one for each bad byte
  EXPECT_EQ(Cp437ToUtf8("\x94\xdb\x9b"), "ö█¢");
}

TEST(AnswerLetter, IsWhatACallerTypes) {
  struct Case {
    const char32_t* Solution;
    char Letter;
  } cases[] = {
      {U"a", 'A'}, {U"Z", 'Z'}, {U"7", '7'}, {U"é", 'E'}, {U"Ç", 'C'}, {U"e\u0301", 'E'},
      {U"ß", 0},   {U"AB", 0},  {U"", 0},    {U"#", 0},   {U"π", 0},   {U"\u200d", 0},
  };
  // The sharp s gives 0 as its plain form is two letters, "#" as it is neither letter nor digit.
  for (const Case& c : cases) EXPECT_EQ(AnswerLetter(c.Solution), c.Letter) << EncodeUtf8(c.Solution);
  EXPECT_EQ(VisibleLength("e\xcc\x81"), 1u);
  EXPECT_EQ(VisibleLength("STAR"), 4u);
}

}  // namespace
}  // namespace zw::formats
