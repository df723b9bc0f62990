#include "text/accents.h"

namespace zw::text {
namespace {

// Code page 437 from 128 to 165, each letter's base; '.' where the glyph is
// no letter with a diacritic (æ, Æ and the currency signs).
constexpr std::string_view kBase = "CueaaaaceeeiiiAAE..ooouuyOU.....aiounN";
constexpr uint8_t kFirst = 128;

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
  char base = kLatinBase[codepoint - kLatinFirst];
  return base == '~' ? '\0' : base;
}

bool HasAccent(uint8_t byte) {
  return byte >= kFirst && static_cast<size_t>(byte - kFirst) < kBase.size() && kBase[byte - kFirst] != '.';
}

uint8_t BaseLetter(uint8_t byte) { return HasAccent(byte) ? static_cast<uint8_t>(kBase[byte - kFirst]) : byte; }

std::string BaseLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(BaseLetter(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace zw::text
