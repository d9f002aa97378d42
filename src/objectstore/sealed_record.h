// Sealed records: how an encrypted base keeps each unit of its content, and
// the seal header that says how its key is made and checked.
//
// A sealed record is the content encrypted and authenticated with
// XChaCha20-Poly1305 (libsodium's IETF construction) under the base's key:
//
//   OFFSET  SIZE  FIELD
//        0    24  nonce: random, new at every write
//       24     n  the content, encrypted (as long as the content)
//     24+n    16  tag over the encrypted content and the associated data
//
// The associated data is not stored: it names the place the record belongs
// to (a cell's path), so a record copied to another place fails its check
// as surely as a changed byte.
//
// The seal header is stored plain (it must be read before there is a key):
//
//   OFFSET  SIZE  FIELD
//        0     8  magic "PelSeal\x1A"
//        8     2  format, 1: Argon2id for the key, XChaCha20-Poly1305 records
//       10     2  reserved, 0
//       12     8  Argon2id operations limit
//       20     8  Argon2id memory limit, bytes
//       28    16  salt
//       44    40  key check: the sealed record of no content whose
//                 associated data is bytes 0..43; only the right key opens it
//       84    16  BLAKE2b-128 of bytes 0..83, so that a damaged header is
//                 told apart from a wrong password
//      100        end
//
// All numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "objectstore/seal_key.h"

namespace pelinor {

using TSealBytes = std::span<const std::uint8_t>;

inline constexpr std::size_t kSealNonceSize = 24;
inline constexpr std::size_t kSealTagSize = 16;
// What sealing adds to a content.
inline constexpr std::size_t kSealOverhead = kSealNonceSize + kSealTagSize;
inline constexpr std::size_t kSealHeaderSize = 100;

struct TSealHeader {
  TSealParams Params;
  std::array<std::uint8_t, kSealOverhead> KeyCheck{};
};

// Seals content for the place named by associated, with a fresh nonce.
std::vector<std::uint8_t> SealRecord(const TSealKey& key, TSealBytes associated, TSealBytes content);
// The same with the nonce given (a record sealed again must come out the
// same: the fuzz check relies on it).
std::vector<std::uint8_t> SealRecordWithNonce(const TSealKey& key,
                                              std::span<const std::uint8_t, kSealNonceSize> nonce,
                                              TSealBytes associated, TSealBytes content);
// The content of a sealed record; false when the record is too short or
// fails its check (damaged, moved, or sealed with another key).
bool OpenRecord(const TSealKey& key, TSealBytes associated, TSealBytes sealed,
                std::vector<std::uint8_t>& content);

// A header for a base whose key is key, derived with params.
TSealHeader MakeSealHeader(const TSealParams& params, const TSealKey& key);
// Whether key is the key of the base with this header.
bool KeyFitsHeader(const TSealHeader& header, const TSealKey& key);

std::vector<std::uint8_t> EncodeSealHeader(const TSealHeader& header);
// False for bytes that are no sound header: another length, magic or
// format, reserved bytes set, a checksum that disagrees, or a cost that no
// base may ask for.
bool DecodeSealHeader(TSealBytes bytes, TSealHeader& header);

}  // namespace pelinor
