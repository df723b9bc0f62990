/*
 * Makes, uses and checks ed25519 signatures through libsodium, storing only the seed and
 * rebuilding the library's longer secret key from it when needed.
 */
#include "league/keys.h"

#include <sodium.h>

#include <cstdlib>

namespace zw::league {
namespace {

// Picks libsodium's implementations once; it fails only where the library
// cannot work at all.
void Initialise() {
  // The static runs sodium_init once, even with several threads. A result of 1 means it was
  // initialised already, hence >= 0.
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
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
  // The expanded key exists only during this call and is wiped before returning; the public half
  // comes out with it and is not needed.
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
  // libsodium returns 0 for a valid signature and -1 otherwise.
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.data()) == 0;
}

}  // namespace zw::league
