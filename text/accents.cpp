#include "text/accents.h"

namespace zw::text {
namespace {

// Code page 437 from 128 to 165, each letter's base; '.' where the glyph is
// no letter with a diacritic (æ, Æ and the currency signs).
constexpr std::string_view kBase = "CueaaaaceeeiiiAAE..ooouuyOU.....aiounN";
constexpr uint8_t kFirst = 128;

}  // namespace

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
