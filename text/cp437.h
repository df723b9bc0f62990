// Code page 437 glyphs as Unicode, both ways.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zw::text {

char32_t Cp437ToUnicode(uint8_t byte);
// The glyph's UTF-8 form.
const std::string& Cp437Utf8(uint8_t byte);
std::optional<uint8_t> UnicodeToCp437(char32_t codepoint);

// A caller's UTF-8 back to code page 437, byte by byte. Pure. ASCII passes
// as it is; a letter with a diacritic that CP437 does not have comes as its
// base letter (Ä as c), as crosswords count it; another character CP437
// does not have above 127 is dropped, and so is one it has only as the glyph
// of a control byte (an arrow must not arrive as ESC), a broken or overlong
// sequence too.
class Utf8ToCp437 {
 public:
  void Feed(uint8_t byte, std::string& out);
  bool partial() const { return Need_ > 0; }

 private:
  char32_t Codepoint_ = 0;
  char32_t Least_ = 0;  // below this the sequence was overlong
  int Need_ = 0;
};

}  // namespace zw::text
