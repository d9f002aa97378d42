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
#pragma once

#include <cstdint>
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

  const THoleArray& Holes() const { return holes_; }
  const TTableArray& Blocks() const { return blocks_; }
  int FirstFreeSlot() const { return first_free_slot_; }

 private:
  void ResizeHole(int i, std::uint32_t new_size);
  void DeleteHole(int i);
  void AddHole(std::uint32_t offset, std::uint32_t size);

  TESFBank& bank_;
  THoleArray holes_;
  TTableArray blocks_;
  int first_free_slot_ = 0;
  // Contents of every slot of the table (Size, Offset), as in the file.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> slots_;
};

}  // namespace pelinor
