// The boards' signing keys: ed25519 (libsodium). A board's private key is
// the 32-byte seed it was made from; its public key is 32 bytes; both are
// written as lower-case hexadecimal. Pure: the seed comes from the caller
// (platform::RandomBytes), so nothing here touches the system.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zw::league {

using PublicKey = std::array<uint8_t, 32>;
using Seed = std::array<uint8_t, 32>;
using Signature = std::array<uint8_t, 64>;

struct SigningKey {
  Seed Secret{};
  PublicKey Public{};
};

SigningKey KeyFromSeed(const Seed& seed);
Signature Sign(const SigningKey& key, std::string_view message);
bool Verify(const PublicKey& key, std::string_view message, const Signature& signature);

std::string ToHex(const uint8_t* data, size_t size);
template <size_t N>
std::string ToHex(const std::array<uint8_t, N>& bytes) {
  return ToHex(bytes.data(), N);
}
// Exactly 2N hexadecimal digits, either case.
template <size_t N>
std::optional<std::array<uint8_t, N>> FromHex(std::string_view text);

extern template std::optional<PublicKey> FromHex<32>(std::string_view);
extern template std::optional<Signature> FromHex<64>(std::string_view);

}  // namespace zw::league
