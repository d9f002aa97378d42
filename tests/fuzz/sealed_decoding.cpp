/*
 * Checks sealed records and seal headers, with the parity of the first byte picking which. A
 * record input gives a key count and little-endian keys that build the record's place. A record
 * that opens with the fixed fuzz key must be its content's length plus kSealOverhead, and must
 * seal again with its own leading nonce to the same bytes. A header that decodes must encode back
 * to the input exactly; KeyFitsHeader then runs on it, with its result unused.
 */
#include "sealed_decoding.h"

#include <algorithm>
#include <array>
#include <vector>

#include "objectstore/sealed_cell_store.h"
#include "objectstore/sealed_record.h"

namespace pelinor::fuzz {
namespace {

constexpr std::size_t kMostKeys = 4;

std::string Record(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return {};
  // The key count is the first byte modulo 5, so 0 to kMostKeys keys: byte 7 gives 2 keys and
  // needs at least 9 bytes.
  const std::size_t count = data[0] % (kMostKeys + 1);
  if (size < 1 + 4 * count) return {};
  std::vector<std::uint32_t> keys(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* k = data + 1 + 4 * i;
    keys[i] = static_cast<std::uint32_t>(k[0]) | (static_cast<std::uint32_t>(k[1]) << 8) |
              (static_cast<std::uint32_t>(k[2]) << 16) | (static_cast<std::uint32_t>(k[3]) << 24);
  }
  // The sealed record is whatever follows the keys.
  const TSealBytes sealed(data + 1 + 4 * count, size - 1 - 4 * count);
  const std::vector<std::uint8_t> place = SealPlace(TSealedPlace::Cell, keys);
  std::vector<std::uint8_t> content;
  if (!OpenRecord(*FuzzKey(), place, sealed, content)) {
    // A refused record must leave content empty.
    return content.empty() ? std::string() : "a refused record left content behind";
  }
  if (content.size() + kSealOverhead != sealed.size()) return "an opened record has the wrong length";
  // The nonce is taken from the front of the sealed bytes, so resealing is deterministic and can
  // be compared byte for byte.
  const std::vector<std::uint8_t> again =
      SealRecordWithNonce(*FuzzKey(), sealed.first<kSealNonceSize>(), place, content);
  if (!std::equal(again.begin(), again.end(), sealed.begin(), sealed.end()))
    return "an opened record does not seal back to its bytes";
  return {};
}

std::string Header(const std::uint8_t* data, std::size_t size) {
  TSealHeader header;
  if (!DecodeSealHeader(TSealBytes(data, size), header)) return {};
  const std::vector<std::uint8_t> encoded = EncodeSealHeader(header);
  if (!std::equal(encoded.begin(), encoded.end(), data, data + size)) return "a header does not encode back to its bytes";
  KeyFitsHeader(header, *FuzzKey());
  return {};
}

}  // namespace

std::shared_ptr<const TSealKey> FuzzKey() {
  // Built once on the first call and then shared; the bytes are the same on every run, so kept
  // inputs open with the same key.
  static const std::shared_ptr<const TSealKey> key = [] {
    std::array<std::uint8_t, kSealKeySize> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x42 + 7 * i);
    return TSealKey::FromBytes(bytes);
  }();
  return key;
}

std::string DecodeSealed(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  return data[0] % 2 == 0 ? Record(data + 1, size - 1) : Header(data + 1, size - 1);
}

}  // namespace pelinor::fuzz
