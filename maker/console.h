// The maker's screen and keyboard helpers over the local screen layer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "maker/maker.h"

namespace zw::maker {

namespace colour {
constexpr int kRed = 4, kLightGrey = 7, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11, kLightMagenta = 13,
              kYellow = 14;
}

constexpr uint8_t kEnter = 13, kEsc = 27, kBackspace = 8;

// One key read whole: an extended key is code 0 with its scan code.
struct Key {
  uint8_t Code = 0;
  uint8_t Scan = 0;
  bool extended() const { return Code == 0; }
};
Key ReadKey(Maker& maker);

void SetColours(Maker& maker, int foreground, int background = 0);
void ClearScreen(Maker& maker);  // light grey on black
void WriteAt(Maker& maker, int column, int row, std::string_view text);
// Text from a file or from the user: every byte drawn as its glyph, and
// nothing drawn past the screen's right edge, so the screen never scrolls.
void WriteGlyphs(Maker& maker, std::string_view text);
// A plain line input with echo: Enter ends it and the line, Backspace
// deletes the last character; extended keys and other control keys are ignored.
std::string InputLine(Maker& maker, size_t maxLength = 255);

}  // namespace zw::maker
