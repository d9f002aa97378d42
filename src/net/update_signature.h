// Checking a downloaded update against its detached Ed25519 signature (the
// 64 raw bytes of the ".sig" file beside it) with a public key built into
// the program, so that only files signed by the key's owner are started.
#pragma once

#include <string_view>

namespace pelinor {

enum class TSignatureCheck {
  Valid,
  Invalid,    // not 64 bytes, or not made by the key's owner over these bytes
  BadKey,     // the built-in key is not 64 hexadecimal digits
  NoLibrary,  // the cryptographic library could not be initialised
};

// public_key_hex: the 32-byte Ed25519 public key as 64 hexadecimal digits.
TSignatureCheck VerifyUpdateSignature(std::string_view data, std::string_view signature,
                                      std::string_view public_key_hex);

}  // namespace pelinor
