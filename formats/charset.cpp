/*
 * Converts crossword text between UTF-8 and two single-byte code pages, 437 and Windows-1252. Text
 * going out is decoded to code points, then one shared loop turns them into bytes by a chain of
 * fallbacks: ASCII, the target page's own lookup, a plain spelling, and at last a question mark.
 * Text coming in is decoded strictly, so the check for valid UTF-8 can rest on the decoder. The
 * functions keep no state between calls; the character classes at the top also serve the length
 * count and the answer letter.
 */
#include "formats/charset.h"

#include <optional>

#include "text/accents.h"
#include "text/cp437.h"

namespace zw::formats {
namespace {

// Windows-1252, bytes 128 to 159 (the rest is Latin-1); 0 where it has none.
constexpr char32_t kWin1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;
// Kept out of IsIgnorable because ToSingleByte has to notice it; the other callers of IsIgnorable
// therefore test for it themselves.
constexpr char32_t kJoiner = 0x200D;

bool InRange(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// Overlaps IsIgnorable for tab, line ends and U+0085, so a caller that wants them as blanks must
// ask this first: then a tab parts two words instead of vanishing.
bool IsBlank(char32_t c) {
  return InRange(c, 0x09, 0x0D) || c == ' ' || c == 0x85 || c == 0xA0 || c == 0x1680 || InRange(c, 0x2000, 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Marks that only change the character before them, and invisible ones.
bool IsIgnorable(char32_t c) {
  return c < 0x20 || InRange(c, 0x7F, 0x9F) || c == 0xAD || InRange(c, 0x0300, 0x036F) || InRange(c, 0x1AB0, 0x1AFF) ||
         InRange(c, 0x1DC0, 0x1DFF) || InRange(c, 0x20D0, 0x20FF) || InRange(c, 0xFE00, 0xFE0F) ||
         InRange(c, 0xFE20, 0xFE2F) || c == 0x200B || c == 0x200C || c == 0x200E || c == 0x200F ||
         InRange(c, 0x2060, 0x2064) || c == 0xFEFF || InRange(c, 0x1F3FB, 0x1F3FF) || InRange(c, 0xE0000, 0xE01EF);
}

// Gives an ASCII spelling for a character the target page lacks, or an empty view. The listed
// cases go before the base-letter table, and a result may be longer than one character. The views
// point into string literals and static storage, so they stay valid.
std::string_view PlainForm(char32_t c) {
  switch (c) {
    case 0x00C6: return "AE";
    case 0x00E6: return "ae";
    case 0x00D7: return "x";
    case 0x00DE: return "TH";
    case 0x00FE: return "th";
    case 0x00DF: return "ss";
    case 0x0132: return "IJ";
    case 0x0133: return "ij";
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x0218: return "S";
    case 0x0219: return "s";
    case 0x021A: return "T";
    case 0x021B: return "t";
    case 0x00F7: return "/";
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x2035:
    case 0x00B4:
    case 0x02BC:
    case 0x02BB: return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
    case 0x2036:
    case 0x00A8: return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
    case 0x00AF: return "-";
    case 0x2026: return "...";
    case 0x2022:
    case 0x2023:
    case 0x2043:
    case 0x2020:
    case 0x2021: return "*";
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x2044:
    case 0x2215: return "/";
    case 0x00A9: return "(c)";
    case 0x00AE: return "(R)";
    case 0x2122: return "TM";
    case 0x20AC: return "EUR";
    case 0x00B9: return "1";
    case 0x00B3: return "3";
    case 0x00BE: return "3/4";
    case 0x00B8: return ",";
    case 0x02C6: return "^";
    case 0x02DC: return "~";
    case 0x2030: return "%";
    case 0x00A6: return "|";
    case 0x2190: return "<-";
    case 0x2192: return "->";
    case 0x2260: return "!=";
    case 0xFB00: return "ff";
    case 0xFB01: return "fi";
    case 0xFB02: return "fl";
    case 0xFB03: return "ffi";
    case 0xFB04: return "ffl";
    default: break;
  }
  // From '!' to '~', for a view of one character.
  static constexpr std::string_view kAscii =
      "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
  // kAscii starts at '!' (33), so 'A' (65) is found at offset 32. The base letter must lie from
  // '!' to '~' for the offset to hold.
  if (char base = text::LatinBaseLetter(c)) return kAscii.substr(base - '!', 1);
  if (InRange(c, 0xFF01, 0xFF5E)) return kAscii.substr(c - 0xFF01, 1);  // full-width forms of ASCII
  return {};
}

std::optional<unsigned char> Cp437Byte(char32_t c) {
  // Below 128 the glyphs stand for control bytes; 255 is a blank that
  // telnet lines double: a plain blank says the same.
  std::optional<uint8_t> b = text::UnicodeToCp437(c);
  // U+263A sits in the page at byte 1, which a terminal takes as a control, so it counts as having
  // no byte and the caller falls back.
  if (!b || *b < 0x80 || *b == 0xFF) return std::nullopt;
  return *b;
}

std::optional<unsigned char> Windows1252Byte(char32_t c) {
  if (InRange(c, 0xA1, 0xFF)) return static_cast<unsigned char>(c);
  for (int i = 0; i < 32; ++i) {
    // The index is the byte less 128: U+2013 stands at 22, giving 150 (0x96). The test for 0 keeps
    // the holes from matching U+0000.
    if (kWin1252High[i] != 0 && kWin1252High[i] == c) return static_cast<unsigned char>(128 + i);
  }
  return std::nullopt;
}

// Characters code page 437 shows under another code point: a compatibility
// or canonical equivalent of one of its own (the ohm sign is its omega), or
// the Greek letter its glyph stands for beside the Latin one.
std::optional<unsigned char> Cp437Compatible(char32_t c) {
  switch (c) {
    case 0x2126: return 0xEA;  // OHM SIGN: omega
    case 0x212B: return 0x8F;  // ANGSTROM SIGN: A with ring above
    case 0x212A: return 'K';   // KELVIN SIGN
    case 0x03BC: return 0xE6;  // GREEK SMALL LETTER MU: micro sign
    case 0x03B2: return 0xE1;  // GREEK SMALL LETTER BETA: the sharp s glyph
    case 0x2211: return 0xE4;  // N-ARY SUMMATION: sigma
    case 0x220A:
    case 0x2208: return 0xEE;  // ELEMENT OF: epsilon
    case 0x2205: return 0xED;  // EMPTY SET: phi
    default: return std::nullopt;
  }
}

std::optional<unsigned char> Cp437ByteOrCompatible(char32_t c) {
  if (auto b = Cp437Byte(c)) return b;
  return Cp437Compatible(c);
}

template <typename Lookup>
std::string ToSingleByte(std::string_view utf8, Lookup lookup, size_t* lost = nullptr) {
  std::string out;
  bool blank = false;   // a blank is owed before the next character
  bool joined = false;  // the next symbol belongs to the one before (emoji sequences)
  for (char32_t c : DecodeUtf8(utf8)) {
    if (IsBlank(c)) {
      // A blank is only noted here and written with the next visible piece, so blanks at the start
      // and the end leave nothing and a run leaves one.
      blank = !out.empty();
      joined = false;
      continue;
    }
    if (c == kJoiner) {
      joined = true;
      continue;
    }
    // Leaves joined as it was, so a mark between a joiner and its symbol does not break the
    // sequence.
    if (IsIgnorable(c)) continue;
    std::string piece;
    if (c < 0x80) {
      piece = static_cast<char>(c);
    } else if (auto b = lookup(c)) {
      piece = static_cast<char>(*b);
    } else if (auto plain = PlainForm(c); !plain.empty()) {
      piece = plain;
    } else if (!joined) {
      // A '?' in the input took the ASCII branch above, so it is not counted. Two symbols tied by
      // a joiner, neither with a byte or plain form, give one '?' and one loss.
      piece = "?";
      if (lost) ++*lost;
    }
    joined = false;
    if (piece.empty()) continue;
    if (blank) out += ' ';
    blank = false;
    out += piece;
  }
  return out;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += b;
      ++i;
      continue;
    }
    // 0 marks a byte that cannot start a character: a stray continuation byte, C0 and C1 (which
    // could only start overlong pairs) and F5 upward. That is why two-byte forms need no overlong
    // check below.
    int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    char32_t c = length == 4 ? b & 0x07 : length == 3 ? b & 0x0F : b & 0x1F;
    bool good = length > 0 && i + length <= bytes.size();
    for (int k = 1; good && k < length; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) good = false;
      // For E2 82 AC, c goes from 2 to 0x82 to 0x20AC, the euro sign.
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (good &&
        ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || InRange(c, 0xD800, 0xDFFF))) {
      good = false;
    }
    if (good) {
      out += c;
      i += length;
    } else {
      out += kReplacement;
      // Steps over one byte only, so the bytes after a bad one are tried afresh and a good
      // character among them is kept.
      ++i;
    }
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string s;
  for (char32_t c : text) {
    if (c > 0x10FFFF || InRange(c, 0xD800, 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

bool IsUtf8(std::string_view bytes) {
  // Decoding marks every bad byte; a real U+FFFD is three bytes long.
  std::u32string decoded = DecodeUtf8(bytes);
  for (char32_t c : decoded) {
    // The first U+FFFD settles it: a bad byte comes back as three, so the re-encoded text is
    // longer than the input unless all were genuine.
    if (c == kReplacement) return EncodeUtf8(decoded) == bytes;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xA0) {
      // A byte without a character becomes the control of the same number, which ToSingleByte
      // later drops: "x\x81y" ends as "xy".
      text += kWin1252High[b - 0x80] != 0 ? kWin1252High[b - 0x80] : char32_t{b};
    } else {
      text += b;
    }
  }
  return EncodeUtf8(text);
}

std::string GuessToUtf8(std::string_view bytes) {
  return IsUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string ToDoorText(std::string_view utf8) { return ToSingleByte(utf8, Cp437ByteOrCompatible); }

std::string ToDoorText(std::string_view utf8, size_t& lost) { return ToSingleByte(utf8, Cp437ByteOrCompatible, &lost); }

std::string ToWindows1252(std::string_view utf8) { return ToSingleByte(utf8, Windows1252Byte); }

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      out += text::Cp437Utf8(b);
    }
  }
  return out;
}

// Counts code points, so a space and each U+FFFD count as one, and the symbols of a joined emoji
// count separately.
size_t VisibleLength(std::string_view utf8) {
  size_t count = 0;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (!IsIgnorable(c) && c != kJoiner) ++count;
  }
  return count;
}

char AnswerLetter(std::u32string_view solution) {
  char32_t letter = 0;
  int count = 0;
  for (char32_t c : solution) {
    if (IsIgnorable(c) || c == kJoiner) continue;
    letter = c;
    ++count;
  }
  // A rebus square's several letters and an empty solution both end here; "e" with a combining
  // accent still counts as one.
  if (count != 1) return 0;
  std::string_view plain;
  char ascii = 0;
  if (letter < 0x80) {
    ascii = static_cast<char>(letter);
  } else if (plain = PlainForm(letter); plain.size() == 1) {
    ascii = plain[0];
  }
  if (ascii >= 'a' && ascii <= 'z') return static_cast<char>(ascii - 'a' + 'A');
  if ((ascii >= 'A' && ascii <= 'Z') || (ascii >= '0' && ascii <= '9')) return ascii;
  return 0;
}

}  // namespace zw::formats
