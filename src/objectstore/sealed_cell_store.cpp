/*
 * Wraps a plain cell store so that each cell and body file is sealed as it is written and opened
 * as it is read. It also reads and writes the plain seal header that marks a base as encrypted.
 * Each record is bound to a place: a kind byte and a key count, followed by the path's keys. A
 * cell's bytes therefore cannot pass as another cell or as a body file. Transactions and read-all
 * preparation go straight to the plain store, and reads reuse the object's buffers.
 */
#include "objectstore/sealed_cell_store.h"

#include <algorithm>
#include <string>

namespace pelinor {
namespace {

// Used only in error messages: keys {3, 7, 12} give "3.7.12". An empty path gives an empty string.
std::string PathText(TCellKeys keys) {
  std::string text;
  for (std::uint32_t key : keys) text += (text.empty() ? "" : ".") + std::to_string(key);
  return text;
}

// With size 0 the sizes already match and b is never touched, so an empty buffer equals an empty
// vector whatever pointer it comes with.
bool SameBytes(const std::vector<std::uint8_t>& a, const void* b, std::uint32_t size) {
  return a.size() == size && (size == 0 || std::equal(a.begin(), a.end(), static_cast<const std::uint8_t*>(b)));
}

}  // namespace

// Layout: kind, key count, then each key as four bytes, low byte first. Cell with keys {5, 258}
// gives 01 02 05 00 00 00 02 01 00 00. assign discards what the reused buffer held before.
void SealPlaceInto(TSealedPlace kind, TCellKeys keys, std::vector<std::uint8_t>& place) {
  place.assign({static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(keys.size())});
  for (std::uint32_t key : keys) {
    for (int i = 0; i < 4; ++i) place.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
  }
}

std::vector<std::uint8_t> SealPlace(TSealedPlace kind, TCellKeys keys) {
  std::vector<std::uint8_t> place;
  SealPlaceInto(kind, keys, place);
  return place;
}

// A reference left at 0 means no cell at the header path, so the base is read as a plain one; a
// cell that is present but does not decode is an error, not a plain base.
std::optional<TSealHeader> ReadSealHeader(TCellStore& plain) {
  std::uint32_t ref = 0;
  std::vector<std::uint8_t> bytes;
  plain.ReadCell(kSealHeaderPath, ref, bytes);
  if (ref == 0) return std::nullopt;
  TSealHeader header;
  if (!DecodeSealHeader(bytes, header)) throw ESealDamaged("the seal header of the base is damaged");
  return header;
}

// Goes to the plain store directly: the header must be readable before any key exists.
void WriteSealHeader(TCellStore& plain, const TSealHeader& header) {
  const std::vector<std::uint8_t> bytes = EncodeSealHeader(header);
  std::uint32_t ref = 0;
  plain.WriteCell(kSealHeaderPath, ref, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

TSealedCellStore::TSealedCellStore(std::unique_ptr<TCellStore> plain, std::shared_ptr<const TSealKey> key)
    : plain_(std::move(plain)), key_(std::move(key)) {}

// content is cleared first, so a missing cell leaves it empty rather than holding an earlier
// result.
void TSealedCellStore::ReadCell(TCellKeys keys, std::uint32_t& ref, std::vector<std::uint8_t>& content) {
  content.clear();
  plain_->ReadCell(keys, ref, sealed_);
  if (ref == 0) return;  // no such cell
  // Every cell of an encrypted base is sealed, an empty content too.
  SealPlaceInto(TSealedPlace::Cell, keys, place_);
  if (!OpenRecord(*key_, place_, sealed_, content))
    throw ESealDamaged("the sealed cell " + PathText(keys) + " fails its check");
}

// The current cell is read under a copy of ref, so the caller's reference changes only when the
// cell is kept or written. A stored cell that does not open is not reported here; it is simply
// sealed over.
void TSealedCellStore::WriteCell(TCellKeys keys, std::uint32_t& ref, const void* buffer, std::uint32_t size) {
  std::vector<std::uint8_t> place;
  SealPlaceInto(TSealedPlace::Cell, keys, place);
  std::uint32_t stored_ref = ref;
  std::vector<std::uint8_t> stored;
  plain_->ReadCell(keys, stored_ref, sealed_);
  if (stored_ref != 0 && OpenRecord(*key_, place, sealed_, stored) && SameBytes(stored, buffer, size)) {
    ref = stored_ref;
    return;
  }
  // A fresh nonce each time, so even unchanged content sealed again gives different bytes; the
  // check above avoids that needless write.
  const std::vector<std::uint8_t> sealed =
      SealRecord(*key_, place, {static_cast<const std::uint8_t*>(buffer), size});
  plain_->WriteCell(keys, ref, sealed.data(), static_cast<std::uint32_t>(sealed.size()));
}

// The header cell is skipped by comparing the whole path; the first cell that fails its check
// throws and ends the walk.
void TSealedCellStore::ForEachCell(const TCellVisitor& visit) {
  std::vector<std::uint8_t> content, place;
  plain_->ForEachCell([&](TCellKeys keys, const std::vector<std::uint8_t>& sealed) {
    if (std::equal(keys.begin(), keys.end(), kSealHeaderPath.begin(), kSealHeaderPath.end())) return;
    SealPlaceInto(TSealedPlace::Cell, keys, place);
    if (!OpenRecord(*key_, place, sealed, content))
      throw ESealDamaged("the sealed cell " + PathText(keys) + " fails its check");
    visit(keys, content);
  });
}

// The BodyFile kind keeps a cell's sealed bytes from opening as the body file of the same path.
std::vector<std::uint8_t> TSealedCellStore::OpenCellFile(TCellKeys keys) {
  std::vector<std::uint8_t> content;
  if (!OpenRecord(*key_, SealPlace(TSealedPlace::BodyFile, keys), plain_->OpenCellFile(keys), content))
    throw ESealDamaged("the sealed body file " + PathText(keys) + " fails its check");
  return content;
}

// Unlike WriteCell, no comparison with what is stored: every save seals anew.
void TSealedCellStore::SaveCellFile(TCellKeys keys, const void* buffer, std::uint32_t size) {
  const std::vector<std::uint8_t> sealed = SealRecord(*key_, SealPlace(TSealedPlace::BodyFile, keys),
                                                      {static_cast<const std::uint8_t*>(buffer), size});
  plain_->SaveCellFile(keys, sealed.data(), static_cast<std::uint32_t>(sealed.size()));
}

}  // namespace pelinor
