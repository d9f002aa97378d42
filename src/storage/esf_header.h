// TESFHeader: the 72 header bytes of an ESF file in memory. The setters of
// the fields the engine changes while a file is open write that field to
// the file at once, so the header in the file is always current.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "storage/atom_handle.h"
#include "storage/esf_format.h"

namespace pelinor {

class TESFBank;

class TESFHeader {
 public:
  explicit TESFHeader(TESFBank& bank) : bank_(bank) {}

  // Fills the header of a new file.
  void Reset(const std::string& signature, std::uint16_t version);
  void ReadHeader();
  void WriteHeader();

  std::string Signature() const;
  std::uint16_t CreatorVersion() const { return U16(esf::header::kCreatorVersion); }
  std::uint16_t RequiredVersion() const { return U16(esf::header::kRequiredVersion); }
  std::uint16_t Kind() const { return U16(esf::header::kKind); }
  std::uint16_t Flags() const { return U16(esf::header::kFlags); }
  std::uint32_t HandleBlockCount() const { return U32(esf::header::kHandleBlockCount); }
  std::uint32_t HoleBlockCount() const { return U32(esf::header::kHoleBlockCount); }
  std::uint32_t FirstHandleBlock() const { return U32(esf::header::kFirstHandleBlock); }
  std::uint32_t FirstHoleBlock() const { return U32(esf::header::kFirstHoleBlock); }
  std::uint8_t BankIdBits() const { return bytes_[esf::header::kBankIdBits]; }
  std::uint8_t IndexBits() const { return bytes_[esf::header::kIndexBits]; }
  TAtomHandle SystemAtom() const;
  std::uint32_t CacheCapacity() const { return U32(esf::header::kCacheCapacity); }

  void SetKind(std::uint16_t kind) { PutU16Field(esf::header::kKind, kind); }
  void SetHandleBlockCount(std::uint32_t n);
  void SetHoleBlockCount(std::uint32_t n);
  void SetFirstHandleBlock(std::uint32_t offset);
  void SetFirstHoleBlock(std::uint32_t offset);
  void SetSystemAtom(TAtomHandle h);

  const std::array<std::uint8_t, esf::kHeaderSize>& Bytes() const { return bytes_; }
  std::array<std::uint8_t, esf::kHeaderSize>& MutableBytes() { return bytes_; }

 private:
  std::uint16_t U16(std::uint32_t at) const { return esf::GetU16(&bytes_[at]); }
  std::uint32_t U32(std::uint32_t at) const { return esf::GetU32(&bytes_[at]); }
  void PutU16Field(std::uint32_t at, std::uint16_t v) { esf::PutU16(&bytes_[at], v); }
  // Stores a 4-byte field and writes it through when the bank is open.
  void StoreU32(std::uint32_t at, std::uint32_t v);

  TESFBank& bank_;
  std::array<std::uint8_t, esf::kHeaderSize> bytes_{};
};

}  // namespace pelinor
