/*
 * Holds the 72 header bytes in one array and reads or writes them as a single block at offset 0
 * through the bank. Getters decode fields straight from the array. The setters for the block
 * counts, the first block offsets and the system atom change the array and, while the bank is
 * active, write only that field's bytes at its own offset, so the file's header follows each
 * change without a full rewrite.
 */
#include "storage/esf_header.h"

#include <algorithm>

#include "storage/esf_bank.h"

namespace pelinor {

using namespace esf;

// Zeroes the whole array first, so kind, flags, block counts, first block offsets, system atom,
// cache capacity and the reserved bytes all start at 0. A signature longer than 14 bytes is cut to
// 14.
void TESFHeader::Reset(const std::string& signature, std::uint16_t version) {
  bytes_.fill(0);
  std::copy_n(signature.begin(), std::min<std::size_t>(signature.size(), header::kSignatureSize),
              bytes_.begin());
  PutU16(&bytes_[header::kCreatorVersion], version);
  PutU16(&bytes_[header::kRequiredVersion], version);
  bytes_[header::kBankIdBits] = kStandardBankIdBits;
  bytes_[header::kIndexBits] = kStandardIndexBits;
}

void TESFHeader::ReadHeader() { bank_.ReadAt(0, bytes_.data(), kHeaderSize); }

void TESFHeader::WriteHeader() { bank_.WriteAt(0, bytes_.data(), kHeaderSize); }

std::string TESFHeader::Signature() const {
  auto begin = bytes_.begin();
  // Stops at the first zero byte or after 14 bytes, so a signature that fills all 14 bytes needs
  // no terminator.
  auto end = std::find(begin, begin + header::kSignatureSize, 0);
  return std::string(begin, end);
}

TAtomHandle TESFHeader::SystemAtom() const {
  return {GetU32(&bytes_[header::kSystemAtom]), GetU16(&bytes_[header::kSystemAtom + 4])};
}

void TESFHeader::StoreU32(std::uint32_t at, std::uint32_t v) {
  PutU32(&bytes_[at], v);
  if (bank_.GetActive()) bank_.WriteAt(at, &bytes_[at], 4);
}

void TESFHeader::SetHandleBlockCount(std::uint32_t n) {
  // An unchanged count costs no file write.
  if (n != HandleBlockCount()) StoreU32(header::kHandleBlockCount, n);
}

void TESFHeader::SetHoleBlockCount(std::uint32_t n) {
  if (n != HoleBlockCount()) StoreU32(header::kHoleBlockCount, n);
}

void TESFHeader::SetFirstHandleBlock(std::uint32_t offset) {
  StoreU32(header::kFirstHandleBlock, offset);
}

void TESFHeader::SetFirstHoleBlock(std::uint32_t offset) {
  StoreU32(header::kFirstHoleBlock, offset);
}

void TESFHeader::SetSystemAtom(TAtomHandle h) {
  PutU32(&bytes_[header::kSystemAtom], h.Index);
  PutU16(&bytes_[header::kSystemAtom + 4], h.BankId);
  if (bank_.GetActive()) bank_.WriteAt(header::kSystemAtom, &bytes_[header::kSystemAtom], 6);
}

}  // namespace pelinor
