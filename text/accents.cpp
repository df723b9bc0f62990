/*
 * Finds base letters through one table indexed by Unicode code point. Code page 437 bytes are
 * turned into Unicode first and then take the same path, so both kinds of input follow the same
 * rules.
 */
#include "text/accents.h"

#include "text/cp437.h"

namespace zw::text {
namespace {

// U+00C0 to U+017F; '~' where the plain form is longer or no letter.
constexpr std::string_view kLatinBase =
    "AAAAAA~CEEEEIIII"
    "DNOOOOO~OUUUUY~~"
    "aaaaaa~ceeeeiiii"
    "dnooooo~ouuuuy~y"
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "Ii~~JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "Oo~~RrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
constexpr char32_t kLatinFirst = 0x00C0;

}  // namespace

char LatinBaseLetter(char32_t codepoint) {
  if (codepoint < kLatinFirst || codepoint - kLatinFirst >= kLatinBase.size()) return 0;
  // U+00E9 gives index 0xE9 - 0xC0 = 41, the tenth character of the table's third row: 'e'.
  char base = kLatinBase[codepoint - kLatinFirst];
  return base == '~' ? '\0' : base;
}

bool HasAccent(uint8_t byte) { return byte >= 0x80 && LatinBaseLetter(Cp437ToUnicode(byte)) != 0; }

uint8_t BaseLetter(uint8_t byte) {
  if (byte < 0x80) return byte;
  char base = LatinBaseLetter(Cp437ToUnicode(byte));
  // With no base letter the byte itself comes back, so BaseLetters keeps the length of its text.
  return base != 0 ? static_cast<uint8_t>(base) : byte;
}

std::string BaseLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(BaseLetter(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace zw::text
