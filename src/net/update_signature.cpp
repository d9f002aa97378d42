/*
 * Verifies a detached Ed25519 signature over update data with libsodium, turning setup, key and
 * signature problems into distinct TSignatureCheck results.
 */
#include "net/update_signature.h"

#include <sodium.h>

#include <array>

namespace pelinor {
namespace {

using TPublicKey = std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>;

bool DecodeKey(std::string_view hex, TPublicKey& key) {
  // Exactly 64 digits are required, and every one must be consumed: sodium_hex2bin stops at the
  // first non-hex character, which end then reveals.
  if (hex.size() != 2 * key.size()) return false;
  std::size_t length = 0;
  const char* end = nullptr;
  return sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, &end) ==
             0 &&
         length == key.size() && end == hex.data() + hex.size();
}

}  // namespace

TSignatureCheck VerifyUpdateSignature(std::string_view data, std::string_view signature,
                                      std::string_view public_key_hex) {
  // sodium_init may run from any thread, any number of times; 1 means an
  // earlier call did the work.
  if (sodium_init() < 0) return TSignatureCheck::NoLibrary;
  TPublicKey key{};
  if (!DecodeKey(public_key_hex, key)) return TSignatureCheck::BadKey;
  // A wrong-length signature is reported as Invalid, not as a separate result.
  if (signature.size() != crypto_sign_BYTES) return TSignatureCheck::Invalid;
  const int verified = crypto_sign_verify_detached(
      reinterpret_cast<const unsigned char*>(signature.data()),
      reinterpret_cast<const unsigned char*>(data.data()), data.size(), key.data());
  return verified == 0 ? TSignatureCheck::Valid : TSignatureCheck::Invalid;
}

}  // namespace pelinor
