// THandleManager: the handle table, which maps an atom's Index to the offset
// of its record, so records can move while handles stay. The table is
// mirrored in memory; every change is written to the file at once.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/atom_handle.h"
#include "storage/table_array.h"

namespace pelinor {

class TESFBank;

class THandleManager {
 public:
  explicit THandleManager(TESFBank& bank) : bank_(bank) {}

  void Load();
  void Clear();
  std::uint32_t SlotOffset(TAtomHandle h) const;
  std::uint32_t GetOffset(TAtomHandle h) const;
  void SetOffset(TAtomHandle h, std::uint32_t offset);
  TAtomHandle AllocHandle();
  void FreeHandle(TAtomHandle h);
  void Grow();

  int HandleSize() const { return (bank_id_bits_ + index_bits_ + 7) / 8; }
  void PackHandle(TAtomHandle h, std::uint8_t* out) const;
  TAtomHandle UnpackHandle(const std::uint8_t* in) const;

  // The body length of the handle's record as it stands in the file, when
  // this process has read or written that record; kUnknownLength otherwise.
  static constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;
  std::uint32_t KnownLength(TAtomHandle h) const { return entries_[h.Index - 1].length; }
  void SetKnownLength(TAtomHandle h, std::uint32_t length) { entries_[h.Index - 1].length = length; }

  // Calls f(index, offset) for every handle in use, in the order of Index.
  template <typename F>
  void ForEachRecord(F f) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].offset != 0) f(static_cast<std::uint32_t>(i + 1), entries_[i].offset);
    }
  }

  const TTableArray& Blocks() const { return blocks_; }
  std::uint32_t EntryCount() const { return static_cast<std::uint32_t>(entries_.size()); }
  int FirstFreeIndex() const { return first_free_index_; }

 private:
  TESFBank& bank_;
  int bank_id_bits_ = 16;
  int index_bits_ = 32;
  TTableArray blocks_;
  int first_free_index_ = 0;
  // Entry i belongs to Index i + 1: the record's offset and, beside it (a
  // reader needs both at once), its body length when known.
  struct Entry {
    std::uint32_t offset = 0;
    std::uint32_t length = kUnknownLength;
  };
  std::vector<Entry> entries_;
};

}  // namespace pelinor
