// Letters with accents and other diacritics as crosswords count them: the
// base letter, in French and most languages alike. Code page 437 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::text {

// Whether the byte is a letter of code page 437 with a diacritic (é, É, ñ,
// ü...): one whose base letter is a to z or A to Z.
bool HasAccent(uint8_t byte);
// Its base letter in the same case (é as e, É as E); any other byte as it is.
uint8_t BaseLetter(uint8_t byte);
std::string BaseLetters(std::string_view text);

// The base letter of a Unicode letter of Latin-1 or Latin Extended-A with a
// diacritic (U+00C0 to U+017F: Ã© as e, Ä as C); 0 for any other
// character, and for one whose plain form is no single letter (Ã, Ã).
char LatinBaseLetter(char32_t codepoint);

}  // namespace zw::text
