/*
 * Converts between marked-up text and plain text, both in UTF-8. ReduceMarkup makes a single pass:
 * at "<" it asks StartsTag whether a tag begins and BreaksLine whether to leave a blank, at "&" it
 * asks Entity for a character, and whatever neither recognises is copied unchanged. Output is not
 * scanned again, which is what lets EscapeMarkup's result read back as the text it was given.
 */
#include "formats/markup.h"

#include <cctype>

#include "formats/charset.h"

namespace zw::formats {
namespace {

// HTML's names for U+00A0 to U+00FF, in order.
constexpr std::string_view kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

struct Named {
  std::string_view Name;
  char32_t Code;
};
constexpr Named kOtherNames[] = {
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},        {"quot", '"'},      {"apos", '\''},    {"ndash", 0x2013},
    {"mdash", 0x2014}, {"hellip", 0x2026}, {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"bdquo", 0x201E},  {"bull", 0x2022},   {"trade", 0x2122},  {"euro", 0x20AC},  {"OElig", 0x0152},
    {"oelig", 0x0153}, {"Scaron", 0x0160}, {"scaron", 0x0161}, {"Yuml", 0x0178},   {"prime", 0x2032}, {"Prime", 0x2033},
    {"minus", 0x2212}, {"times", 0x00D7},  {"dagger", 0x2020}, {"thinsp", 0x2009}, {"ensp", 0x2002},  {"emsp", 0x2003},
};

// A Latin-1 name's place in the table gives its code: "eacute" is entry 73, and 0xA0 + 73 is 0xE9.
// Case matters, as "Uuml" and "uuml" differ. Zero means unknown.
char32_t NamedEntity(std::string_view name) {
  for (int i = 0; i < 96; ++i) {
    if (kLatin1Names[i] == name) return 0xA0 + i;
  }
  for (const Named& n : kOtherNames) {
    if (n.Name == name) return n.Code;
  }
  return 0;
}

// The character of "&...;" starting at text[at], with the entity's length.
char32_t Entity(std::string_view text, size_t at, size_t& length) {
  size_t semicolon = text.find(';', at);
  // Keeps an ampersand in ordinary prose from pairing with a semicolon far along the text; at most
  // 11 characters may stand between the two.
  if (semicolon == std::string_view::npos || semicolon - at > 12) return 0;
  std::string_view body = text.substr(at + 1, semicolon - at - 1);
  // Counts both "&" and ";": for "&#8217;" the semicolon is 6 on, so the length is 7. It may be
  // set even when zero is returned, so callers must look at the result first.
  length = semicolon - at + 1;
  if (body.size() >= 2 && body[0] == '#') {
    bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    char32_t value = 0;
    for (char d : digits) {
      int v = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
              : hex && std::isxdigit(static_cast<unsigned char>(d))
                  ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                  : -1;
      if (v < 0) return 0;
      value = value * (hex ? 16 : 10) + v;
      // Tested after each digit, so the value is small enough before the next multiplication that
      // it cannot overflow.
      if (value > 0x10FFFF) return 0;
    }
    // Zero is the sign for no entity, and surrogates are not characters that UTF-8 can encode;
    // both leave the source text standing.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return value;
  }
  return NamedEntity(body);
}

// A "<" counts as markup only with a letter, "/", "!" or "?" right after it, so "a<3" and "x < y"
// remain text.
bool StartsTag(std::string_view text, size_t at) {
  if (at + 1 >= text.size()) return false;
  char next = text[at + 1];
  return std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' || next == '?';
}

// <br>, <p> and the like end a line of text: keep the words apart.
bool BreaksLine(std::string_view tag) {
  // Skips "<" and "/" together, so "</p>" counts like "<p>". The caller passes the tag with its
  // ">", so both searches find something: in "<br/>" they give 1 and 3, hence "br". The whole name
  // is compared, so "<pre>" is not taken for "<p>".
  size_t start = tag.find_first_not_of("</");
  size_t end = tag.find_first_of(" />\t\r\n", start);
  std::string name;
  for (char c : tag.substr(start, end - start)) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "br" || name == "p" || name == "div" || name == "li";
}

}  // namespace

std::string ReduceMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '<' && StartsTag(text, i)) {
      size_t close = text.find('>', i);
      // Without a closing ">" the "<" falls through to the plain copy below, and the rest is read
      // as text.
      if (close != std::string_view::npos) {
        if (BreaksLine(text.substr(i, close - i + 1))) out += ' ';
        i = close + 1;
        continue;
      }
    } else if (c == '&') {
      size_t length = 0;
      if (char32_t code = Entity(text, i, length)) {
        // The character is appended, not read again: "&amp;lt;" gives "&lt;" and stops there.
        out += EncodeUtf8(std::u32string(1, code));
        i += length;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// Existing entities are escaped like any other text, so "&#8217;" becomes "&amp;#8217;" and
// survives ReduceMarkup literally. Bytes of multi-byte UTF-8 characters never equal these three.
std::string EscapeMarkup(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace zw::formats
