// Code page 437 glyphs as Unicode, both ways.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zw::platform {

char32_t Cp437ToUnicode(uint8_t byte);
// The glyph's UTF-8 form.
const std::string& Cp437Utf8(uint8_t byte);
std::optional<uint8_t> UnicodeToCp437(char32_t codepoint);

}  // namespace zw::platform
