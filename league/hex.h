// Bytes as lower-case hexadecimal text and back, as keys and signatures
// are written. Pure.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zw::league {

std::string ToHex(const uint8_t* data, size_t size);
template <size_t N>
std::string ToHex(const std::array<uint8_t, N>& bytes) {
  return ToHex(bytes.data(), N);
}
// Exactly 2N hexadecimal digits, either case.
template <size_t N>
std::optional<std::array<uint8_t, N>> FromHex(std::string_view text);

extern template std::optional<std::array<uint8_t, 32>> FromHex<32>(std::string_view);
extern template std::optional<std::array<uint8_t, 64>> FromHex<64>(std::string_view);

}  // namespace zw::league
