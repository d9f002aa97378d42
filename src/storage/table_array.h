// In-memory mirrors of the two table chains of an ESF file: the block
// descriptors of a chain, and the list of recorded holes.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/errors.h"

namespace pelinor {

// One block of a table chain: its entry count and file offset.
struct TTableEntry {
  std::uint32_t Count = 0;
  std::uint32_t Offset = 0;
};

// One free region and the hole-table slot that records it.
struct THoleEntry {
  std::uint32_t Size = 0;
  std::uint32_t Offset = 0;
  std::int32_t Slot = 0;
};

// A growable array whose out-of-range reads raise EInvalidIndex.
template <typename Entry>
class TDynArray {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); items_.shrink_to_fit(); }
  void Add(const Entry& e) { items_.push_back(e); }
  void Delete(int i) { items_.erase(items_.begin() + Check(i)); }
  Entry& Items(int i) { return items_[Check(i)]; }
  const Entry& Items(int i) const { return items_[Check(i)]; }
  void Reserve(std::size_t n) { items_.reserve(n); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::size_t Check(int i) const {
    if (i < 0 || i >= Count()) throw EInvalidIndex();
    return static_cast<std::size_t>(i);
  }
  std::vector<Entry> items_;
};

using TTableArray = TDynArray<TTableEntry>;
using THoleArray = TDynArray<THoleEntry>;

}  // namespace pelinor
