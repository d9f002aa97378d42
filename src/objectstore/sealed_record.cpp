/*
 * Seals and opens records with XChaCha20-Poly1305 under a TSealKey, and builds, encodes and
 * decodes the 100-byte seal header. A record is the nonce followed by the ciphertext and its tag.
 * The header's key check is itself a sealed record of no content over the header's first 44 bytes.
 * Decoding checks the header's BLAKE2b hash before anything else. A flipped byte thus shows up as
 * damage, while a wrong key shows up only when KeyFitsHeader fails to open the check.
 */
#include "objectstore/sealed_record.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "storage/esf_format.h"

namespace pelinor {
namespace {

// These tie the sizes the header and records are laid out with to libsodium's own constants, so a
// mismatch stops the build.
static_assert(kSealNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kSealTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kSealKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kSealSaltSize == crypto_pwhash_SALTBYTES);

constexpr std::uint8_t kMagic[8] = {'P', 'e', 'l', 'S', 'e', 'a', 'l', 0x1A};
constexpr std::uint16_t kFormat = 1;
// Offsets of the header's fields.
constexpr std::size_t kFormatAt = 8, kReservedAt = 10, kOpsAt = 12, kMemoryAt = 20, kSaltAt = 28,
                      kCheckAt = 44, kHashAt = 84;
// 100 - 84 = 16 bytes of hash.
constexpr std::size_t kHashSize = kSealHeaderSize - kHashAt;
// The fields abut: salt 28 + 16 = 44 starts the check, and check 44 + 40 = 84 starts the hash.
static_assert(kCheckAt + kSealOverhead == kHashAt && kSaltAt + kSealSaltSize == kCheckAt);

// Bytes 0..43: what the key check is sealed over.
std::vector<std::uint8_t> HeaderFields(const TSealParams& params) {
  // Zero-filled, so the reserved field at bytes 10..11 stays 0 and DecodeSealHeader accepts it.
  std::vector<std::uint8_t> out(kCheckAt, 0);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  esf::PutU16(&out[kFormatAt], kFormat);
  esf::PutUN(&out[kOpsAt], params.Cost.Ops, 8);
  esf::PutUN(&out[kMemoryAt], params.Cost.Memory, 8);
  std::copy(params.Salt.begin(), params.Salt.end(), out.begin() + kSaltAt);
  return out;
}

void HashFields(const std::uint8_t* bytes, std::uint8_t* hash) {
  // Unkeyed BLAKE2b with a 16-byte output over bytes 0..83, that is the fields and the key check
  // together.
  crypto_generichash(hash, kHashSize, bytes, kHashAt, nullptr, 0);
}

}  // namespace

// The result is always 40 bytes longer than the content: 10 bytes of content give 50 sealed bytes.
std::vector<std::uint8_t> SealRecordWithNonce(const TSealKey& key,
                                              std::span<const std::uint8_t, kSealNonceSize> nonce,
                                              TSealBytes associated, TSealBytes content) {
  EnsureSodium();
  std::vector<std::uint8_t> sealed(kSealOverhead + content.size());
  std::copy(nonce.begin(), nonce.end(), sealed.begin());
  unsigned long long written = 0;
  // The ciphertext and tag are written right after the nonce copied in front.
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kSealNonceSize, &written, content.data(),
                                             content.size(), associated.data(), associated.size(),
                                             nullptr, nonce.data(), key.Bytes());
  return sealed;
}

std::vector<std::uint8_t> SealRecord(const TSealKey& key, TSealBytes associated, TSealBytes content) {
  EnsureSodium();
  std::array<std::uint8_t, kSealNonceSize> nonce;
  // 24 random bytes: two writes never share a nonce in practice, however
  // many records a base ever holds.
  randombytes_buf(nonce.data(), nonce.size());
  return SealRecordWithNonce(key, nonce, associated, content);
}

// Anything shorter than 40 bytes cannot hold a nonce and a tag. Otherwise the plaintext is the
// sealed length minus 40. The first 24 bytes serve as the nonce, and the rest is handed over as
// ciphertext with its tag.
bool OpenRecord(const TSealKey& key, TSealBytes associated, TSealBytes sealed,
                std::vector<std::uint8_t>& content) {
  EnsureSodium();
  content.clear();
  if (sealed.size() < kSealOverhead) return false;
  content.resize(sealed.size() - kSealOverhead);
  unsigned long long length = 0;
  const bool opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
                          content.data(), &length, nullptr, sealed.data() + kSealNonceSize,
                          sealed.size() - kSealNonceSize, associated.data(), associated.size(),
                          sealed.data(), key.Bytes()) == 0;
  // A failed open leaves content empty, so no partial plaintext reaches the caller.
  if (!opened) content.clear();
  return opened;
}

TSealHeader MakeSealHeader(const TSealParams& params, const TSealKey& key) {
  TSealHeader header;
  header.Params = params;
  // Sealing no content yields exactly nonce plus tag, 40 bytes, the size of KeyCheck. The cost and
  // salt are associated data, so changing either in the file also defeats the check.
  const std::vector<std::uint8_t> check = SealRecord(key, HeaderFields(params), {});
  std::copy(check.begin(), check.end(), header.KeyCheck.begin());
  return header;
}

bool KeyFitsHeader(const TSealHeader& header, const TSealKey& key) {
  std::vector<std::uint8_t> nothing;
  // Succeeds only when the key and every header field match what the check was sealed with.
  return OpenRecord(key, HeaderFields(header.Params), header.KeyCheck, nothing);
}

std::vector<std::uint8_t> EncodeSealHeader(const TSealHeader& header) {
  EnsureSodium();
  // 44 field bytes plus 40 check bytes give 84; resizing to 100 leaves room for the hash written
  // last.
  std::vector<std::uint8_t> out = HeaderFields(header.Params);
  out.insert(out.end(), header.KeyCheck.begin(), header.KeyCheck.end());
  out.resize(kSealHeaderSize);
  HashFields(out.data(), &out[kHashAt]);
  return out;
}

// Order matters: the length comes first, then the hash, so a damaged header is told apart from
// wrong content, then magic, format, reserved bytes and cost bounds. header is assigned only on
// success and is untouched when false is returned.
bool DecodeSealHeader(TSealBytes bytes, TSealHeader& header) {
  EnsureSodium();
  if (bytes.size() != kSealHeaderSize) return false;
  std::uint8_t hash[kHashSize];
  HashFields(bytes.data(), hash);
  // libsodium's constant-time comparison of the stored and computed hashes.
  if (sodium_memcmp(hash, &bytes[kHashAt], kHashSize) != 0) return false;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 || esf::GetU16(&bytes[kFormatAt]) != kFormat ||
      esf::GetU16(&bytes[kReservedAt]) != 0) {
    return false;
  }
  TSealHeader decoded;
  decoded.Params.Cost = {esf::GetUN(&bytes[kOpsAt], 8), esf::GetUN(&bytes[kMemoryAt], 8)};
  if (!SealCostAllowed(decoded.Params.Cost)) return false;
  std::copy_n(&bytes[kSaltAt], kSealSaltSize, decoded.Params.Salt.begin());
  std::copy_n(&bytes[kCheckAt], kSealOverhead, decoded.KeyCheck.begin());
  header = decoded;
  return true;
}

}  // namespace pelinor
