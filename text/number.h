// Numbers read from and written as text, the same way in both programs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::text {

// A lenient number reader: skips to the first digit; a "-" or "-." just
// before it makes the number negative; one decimal point; twelve digits.
double ParseNumber(std::string_view text);
// To the nearest whole number, halves away from zero, kept within 16 bits.
int16_t RoundToInt16(double value);
// Four upper-case hexadecimal digits.
std::string WordToHex(uint16_t value);
// Right-aligned in width characters (never cut).
std::string PadLeft(std::string_view text, size_t width);
std::string PadLeft(long long value, size_t width);

}  // namespace zw::text
