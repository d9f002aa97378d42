// An Ed25519 key pair made for one test, and detached signatures with it,
// as the maker of the program signs its updates.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace pelinor::test {

class TTestSigningKey {
 public:
  TTestSigningKey() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key_, secret_key_);
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, public_key_, sizeof public_key_);
    public_hex_ = hex;
  }

  // The public key as 64 hexadecimal digits.
  const std::string& PublicHex() const { return public_hex_; }

  // The 64 raw bytes of a detached signature of data.
  std::string Sign(const std::string& data) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         secret_key_);
    return signature;
  }

 private:
  unsigned char public_key_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key_[crypto_sign_SECRETKEYBYTES];
  std::string public_hex_;
};

}  // namespace pelinor::test
