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

#include "league/hex.h"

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


}  // namespace zw::league
