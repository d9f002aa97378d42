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
//   4. Each hole has a place in the list order (order_ of its slot): the
//      order of the slots at loading, holes made later at the end. Best
//      fit takes the first in this order among holes of equal size.
//   5. Once indexed, each hole is in the three indexes (by size, by start,
//      by end), so best fit and merging cost log(holes). Until then they
//      scan the table: a change of a few records on a base of many holes
//      finishes before the indexes would have been built.
//   6. No hole recorded at opening is given out before it is checked
//      against the live atom records (see hole_guard.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory_resource>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "storage/hole_guard.h"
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

  // The checks of the holes against the live records (hole_guard.h): what
  // the first change of a session pays, and every check of a hole's first
  // use made at once. Public for the benchmark that measures them.
  void ArmHoleGuard();
  void CheckHolesAreFree();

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
  using Slot = std::uint32_t;
  static constexpr Slot kNoSlot = 0xFFFFFFFF;

  std::size_t FirstRepeatedOffset() const;
  std::vector<Slot> HoleSlots() const;
  bool UseIndexes();
  void BuildIndexes();
  Slot BestFit(std::uint32_t size);
  template <typename Bounds>
  Slot HoleBoundedAt(const Bounds& index, std::uint64_t at, bool by_end);
  Slot HoleEndingAt(std::uint64_t end);
  Slot HoleStartingAt(std::uint32_t offset);
  void SetHole(Slot slot, std::uint32_t size, std::uint32_t offset);
  void DropHole(Slot slot);
  void EmptySlot(Slot slot);
  void AddHole(std::uint32_t offset, std::uint32_t size);
  void Index(Slot slot);
  void Unindex(Slot slot);

  TESFBank& bank_;
  TTableArray blocks_;
  int first_free_slot_ = 0;
  // Contents of every slot of the table (Size, Offset), as in the file,
  // and each hole's place in the list order.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> slots_;
  std::vector<Position> order_;
  Position next_position_ = 0;
  // Before the indexes exist, every search scans the table; after this
  // many scans the indexes are built. Building them costs about as much as
  // one to two hundred scans (about 30 ms against 0.2 ms for 100,000
  // holes), so a change of a few records never pays for it, and a long
  // run of changes pays at most a fraction more than building at once.
  static constexpr int kScansBeforeIndexing = 64;
  int scans_ = 0;
  bool indexed_ = false;
  THoleGuard guard_;
  // The index nodes come from one pool: a large base has hundreds of
  // thousands of holes, where separate allocations would cost more than
  // the indexing itself.
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::set<std::tuple<std::uint32_t, Position, Slot>> by_size_{&pool_};
  std::pmr::map<std::uint32_t, Slot> by_offset_{&pool_};
  std::pmr::map<std::uint64_t, Slot> by_end_{&pool_};
};

}  // namespace pelinor
