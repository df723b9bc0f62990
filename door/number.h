// The runtime's one rule for numbers, in switches, configuration values
// and drop files alike.
#pragma once
#include <cstdint>
#include <string_view>

namespace zw::door {

// Leading blanks skipped; then an optionally signed decimal integer or "$"
// and hexadecimal digits; anything else (a trailing blank too) gives 0.
int64_t ParseDoorNumber(std::string_view text);

// A field keeps the low bits of a number too large for it.
template <typename T>
T LowBits(int64_t value) {
  return static_cast<T>(static_cast<uint64_t>(value));
}

}  // namespace zw::door
