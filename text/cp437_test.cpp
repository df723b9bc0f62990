#include "text/cp437.h"

#include <gtest/gtest.h>

namespace zw::text {
namespace {

std::string FromUtf8(std::string_view utf8) {
  Utf8ToCp437 decoder;
  std::string out;
  for (char c : utf8) decoder.Feed(static_cast<uint8_t>(c), out);
  return out;
}

TEST(Utf8ToCp437Test, TakesCharactersBackToTheirByte) {
  struct Case {
    std::string Utf8, Cp437;
  } cases[] = {
      {"caf\u00e9", "caf\x82"},
      {"\u2554\u2550\u2557", "\xc9\xcd\xbb"},
      {"\u00a0", "\xff"},
      {"\x1b[A\r\x7f", "\x1b[A\r\x7f"},  // ASCII, controls included, as it is
      {"a\u20acb", "ab"},                // no euro sign in CP437
      {"\u010d\u0151\u0141", "coL"},     // letters CP437 lacks come as their base letters
      {"\u0152\u0133", ""},              // but not ligatures
      {"\u2190\u263a\u2302", ""},        // glyphs of control bytes (ESC, ^A, DEL) are no keys
      {"\xf0\x9f\x98\x80!", "!"},        // outside the BMP
      {"\xc0\x80\xe0\x81\x82x", "x"},    // overlong forms
      {"\xc3"
       "a",
       "a"},  // broken: the next byte starts afresh
      {"\x82\xbf"
       "b",
       "b"},  // continuation bytes without a lead
      {"\xff\xfe"
       "c",
       "c"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.Utf8), c.Cp437) << c.Utf8;
}

TEST(Utf8ToCp437Test, EveryHighByteComesBackFromItsUtf8) {
  for (int b = 128; b < 256; ++b) {
    EXPECT_EQ(FromUtf8(Cp437Utf8(static_cast<uint8_t>(b))), std::string(1, static_cast<char>(b))) << b;
  }
}

TEST(Utf8ToCp437Test, ACharacterSplitAcrossReadsIsWhole) {
  Utf8ToCp437 decoder;
  std::string out;
  decoder.Feed(0xe2, out);
  decoder.Feed(0x95, out);
  EXPECT_TRUE(decoder.partial());
  EXPECT_EQ(out, "");
  decoder.Feed(0x94, out);
  EXPECT_EQ(out, "\xc9");
}

}  // namespace
}  // namespace zw::text
