#include "net/update_signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace pelinor {
namespace {

// A key pair made for the test, and signing with it.
struct TTestKey {
  TTestKey() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key, secret_key);
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, public_key, sizeof public_key);
    public_hex = hex;
  }
  std::string Sign(const std::string& data) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         secret_key);
    return signature;
  }
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  std::string public_hex;
};

std::string FromHex(const std::string& hex) {
  std::string bytes(hex.size() / 2, '\0');
  sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), hex.data(),
                 hex.size(), nullptr, nullptr, nullptr);
  return bytes;
}

TEST(UpdateSignature, OnlyTheKeyOwnersSignatureOverTheSameBytesIsValid) {
  const TTestKey key, other;
  const std::string data = "the update archive\0with a zero byte" + std::string(5000, 'x');
  const std::string good = key.Sign(data);
  std::string flipped_data = data;
  flipped_data[100] ^= 1;
  std::string flipped_signature = good;
  flipped_signature[10] ^= 1;
  struct Case {
    const char* name;
    std::string data, signature, key;
    TSignatureCheck result;
  } cases[] = {
      {"valid", data, good, key.public_hex, TSignatureCheck::Valid},
      {"upper-case key", data, good, [&] {
         std::string upper = key.public_hex;
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return upper;
       }(), TSignatureCheck::Valid},
      {"changed data", flipped_data, good, key.public_hex, TSignatureCheck::Invalid},
      {"changed signature", data, flipped_signature, key.public_hex, TSignatureCheck::Invalid},
      {"another key's signature", data, other.Sign(data), key.public_hex, TSignatureCheck::Invalid},
      {"truncated data", data.substr(0, data.size() - 1), good, key.public_hex,
       TSignatureCheck::Invalid},
      {"short signature", data, good.substr(0, 63), key.public_hex, TSignatureCheck::Invalid},
      {"signature with a line end", data, good + "\n", key.public_hex, TSignatureCheck::Invalid},
      {"empty signature", data, "", key.public_hex, TSignatureCheck::Invalid},
      {"key too short", data, good, key.public_hex.substr(1), TSignatureCheck::BadKey},
      {"key not hexadecimal", data, good, "g" + key.public_hex.substr(1), TSignatureCheck::BadKey},
      {"no key", data, good, "", TSignatureCheck::BadKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VerifyUpdateSignature(c.data, c.signature, c.key), c.result);
  }
}

// A published Ed25519 vector (RFC 8032, 7.1, test 2): signatures made by any
// conforming tool (such as openssl pkeyutl -rawin) verify.
TEST(UpdateSignature, StandardTestVector) {
  const std::string key = "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c";
  const std::string signature = FromHex(
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
      "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  EXPECT_EQ(VerifyUpdateSignature("\x72", signature, key), TSignatureCheck::Valid);
  EXPECT_EQ(VerifyUpdateSignature("\x73", signature, key), TSignatureCheck::Invalid);
}

}  // namespace
}  // namespace pelinor
