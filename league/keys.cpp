#include "league/keys.h"

#include <sodium.h>

#include <cstdlib>

namespace zw::league {
namespace {

// Picks libsodium's implementations once; it fails only where the library
// cannot work at all.
void Initialise() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
}

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

SigningKey KeyFromSeed(const Seed& seed) {
  Initialise();
  SigningKey key;
  key.Secret = seed;
  std::array<uint8_t, crypto_sign_SECRETKEYBYTES> expanded{};
  crypto_sign_seed_keypair(key.Public.data(), expanded.data(), seed.data());
  sodium_memzero(expanded.data(), expanded.size());
  return key;
}

Signature Sign(const SigningKey& key, std::string_view message) {
  Initialise();
  std::array<uint8_t, crypto_sign_SECRETKEYBYTES> expanded{};
  std::array<uint8_t, crypto_sign_PUBLICKEYBYTES> unused{};
  crypto_sign_seed_keypair(unused.data(), expanded.data(), key.Secret.data());
  Signature signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), expanded.data());
  sodium_memzero(expanded.data(), expanded.size());
  return signature;
}

bool Verify(const PublicKey& key, std::string_view message, const Signature& signature) {
  Initialise();
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.data()) == 0;
}

std::string ToHex(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

template <size_t N>
std::optional<std::array<uint8_t, N>> FromHex(std::string_view text) {
  if (text.size() != 2 * N) return std::nullopt;
  std::array<uint8_t, N> out{};
  for (size_t i = 0; i < N; ++i) {
    int high = Digit(text[2 * i]), low = Digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return out;
}

template std::optional<PublicKey> FromHex<32>(std::string_view);
template std::optional<Signature> FromHex<64>(std::string_view);

}  // namespace zw::league
