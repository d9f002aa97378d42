/*
 * Checks VerifyUpdateSignature, which takes data, a raw detached signature and a hexadecimal
 * public key and returns a TSignatureCheck. A table of cases signs one payload with a fresh test
 * key and changes one input per case, expecting Valid, Invalid or BadKey. A second test checks a
 * published Ed25519 vector, so signatures made outside the program are accepted. A key string that
 * cannot be parsed gives BadKey, while a signature of any wrong length gives Invalid.
 */
#include "net/update_signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "test_signing_key.h"

namespace pelinor {
namespace {

// Converts hex to raw bytes through libsodium into a buffer of hex.size() / 2 bytes; it is used
// only on the fixed literal below.
std::string FromHex(const std::string& hex) {
  std::string bytes(hex.size() / 2, '\0');
  sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), hex.data(),
                 hex.size(), nullptr, nullptr, nullptr);
  return bytes;
}

TEST(UpdateSignature, OnlyTheKeyOwnersSignatureOverTheSameBytesIsValid) {
  // Two independent key pairs: key signs the data, and other makes a real signature that must
  // still fail against key's public key.
  const test::TTestSigningKey key, other;
  using namespace std::string_literals;
  // The s literal keeps the embedded zero byte, so the check must take the data by its length; the
  // 5000 extra bytes put offset 100 well inside it.
  const std::string data = "the update archive\0with a zero byte"s + std::string(5000, 'x');
  const std::string good = key.Sign(data);
  std::string flipped_data = data;
  // One bit is changed in the data at offset 100, and another in the 64-byte signature at offset
  // 10; each change alone must turn Valid into Invalid.
  flipped_data[100] ^= 1;
  std::string flipped_signature = good;
  flipped_signature[10] ^= 1;
  // Each case holds the three inputs and the expected verdict; signatures of 63 bytes, 65 bytes or
  // none are Invalid, while keys that are short, not hexadecimal or empty are BadKey.
  struct Case {
    const char* name;
    std::string data, signature, key;
    TSignatureCheck result;
  } cases[] = {
      {"valid", data, good, key.PublicHex(), TSignatureCheck::Valid},
      {"upper-case key", data, good, [&] {
         // The same key in upper-case hex must still verify, so key parsing must ignore letter
         // case.
         std::string upper = key.PublicHex();
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return upper;
       }(), TSignatureCheck::Valid},
      {"changed data", flipped_data, good, key.PublicHex(), TSignatureCheck::Invalid},
      {"changed signature", data, flipped_signature, key.PublicHex(), TSignatureCheck::Invalid},
      {"another key's signature", data, other.Sign(data), key.PublicHex(), TSignatureCheck::Invalid},
      {"truncated data", data.substr(0, data.size() - 1), good, key.PublicHex(),
       TSignatureCheck::Invalid},
      {"short signature", data, good.substr(0, 63), key.PublicHex(), TSignatureCheck::Invalid},
      {"signature with a line end", data, good + "\n", key.PublicHex(), TSignatureCheck::Invalid},
      {"empty signature", data, "", key.PublicHex(), TSignatureCheck::Invalid},
      {"key too short", data, good, key.PublicHex().substr(1), TSignatureCheck::BadKey},
      {"key not hexadecimal", data, good, "g" + key.PublicHex().substr(1), TSignatureCheck::BadKey},
      {"no key", data, good, "", TSignatureCheck::BadKey},
  };
  for (const Case& c : cases) {
    // Names the failing case in the test output.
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
  // The vector signs the single byte 0x72; the same signature over 0x73 must be Invalid.
  EXPECT_EQ(VerifyUpdateSignature("\x72", signature, key), TSignatureCheck::Valid);
  EXPECT_EQ(VerifyUpdateSignature("\x73", signature, key), TSignatureCheck::Invalid);
}

}  // namespace
}  // namespace pelinor
