// TSpaceManager: where new table blocks and atom records go, and what
// becomes of space given back. Free regions (holes) are recorded in the
// file's hole table and mirrored here. Allocation is best fit over the holes
// (first of equals, taken from a hole's front), falling back to the end of
// the file; freeing merges with the neighbouring holes. The file never
// shrinks.
//
// Invariants while the bank is open:
//   1. Every non-empty slot of the hole table has exactly one entry in
//      Holes() with the same Size, Offset and Slot.
//   2. Every slot below FirstFreeSlot() is in use.
//   3. Empty slots hold Size 0 and Offset 0 in the file.
//   4. Once space is first allocated or freed, each hole is in the three
//      indexes (by size, by start, by end) under its list position, so
//      best fit and merging cost log(holes), while ties still go to the
//      hole that comes first in the list (slot order after loading).
#pragma once

#include <cstdint>
#include <map>
#include <memory_resource>
#include <set>
#include <utility>
#include <vector>

#include "storage/table_array.h"

namespace pelinor {

class TESFBank;

class TSpaceManager {
 public:
  explicit TSpaceManager(TESFBank& bank) : bank_(bank) {}

  void Load();
  void Clear();
  std::uint32_t SlotOffset(int slot) const;  // raises EInvalidIndex past the table
  void ReadSlot(int slot, std::uint32_t& size, std::uint32_t& offset) const;
  void WriteSlot(int slot, std::uint32_t size, std::uint32_t offset);
  std::uint32_t Alloc(std::uint32_t size);
  void Free(std::uint32_t offset, std::uint32_t size);
  void Grow();

  // The holes in list order (a copy, for tests and checks).
  THoleArray Holes() const;
  // Calls f(offset, size) for every hole, in no particular order.
  template <typename F>
  void ForEachHole(F f) const {
    for (const auto& [size, offset] : slots_) {
      if (offset != 0) f(offset, size);
    }
  }
  const TTableArray& Blocks() const { return blocks_; }
  int FirstFreeSlot() const { return first_free_slot_; }

 private:
  using Position = std::uint64_t;  // a hole's place in the list order

  std::size_t FirstRepeatedOffset() const;
  void BuildIndexes();
  void ResizeHole(Position at, std::uint32_t new_size);
  void DeleteHole(Position at);
  void DropHole(Position at);
  void AddHole(std::uint32_t offset, std::uint32_t size);
  void Index(Position at);
  void Unindex(Position at);
  void StoreHole(Position at);

  TESFBank& bank_;
  // The nodes of the hole list and its indexes come from one pool: a large
  // base has hundreds of thousands of holes, indexed at the first change
  // and let go at closing, where separate allocations would cost more than
  // the indexing itself.
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::map<Position, THoleEntry> holes_{&pool_};  // in list order
  Position next_position_ = 0;
  std::pmr::set<std::pair<std::uint32_t, Position>> by_size_{&pool_};
  std::pmr::map<std::uint32_t, Position> by_offset_{&pool_};
  std::pmr::map<std::uint64_t, Position> by_end_{&pool_};
  TTableArray blocks_;
  int first_free_slot_ = 0;
  // Contents of every slot of the table (Size, Offset), as in the file.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> slots_;
  bool indexed_ = true;  // holes_ and the three indexes mirror slots_
};

}  // namespace pelinor
