#include "storage/space_manager.h"

#include <algorithm>
#include <limits>

#include "storage/esf_bank.h"
#include "storage/table_chain.h"

namespace pelinor {

using namespace esf;

namespace {

const TTableShape kHoleTable{"hole table", kHoleEntriesPerBlockUnit, kHoleEntrySize};
constexpr int kMaxSlot = 0x7FFFFFFF;

}  // namespace

// Reads and checks the table. The indexes over the holes are built when
// space is first allocated or freed: a base that is only read never
// needs them.
void TSpaceManager::Load() {
  std::vector<std::uint8_t> raw;
  TESFHeader& header = bank_.Header();
  TTableArray loaded_blocks;
  LoadTableChain(bank_, kHoleTable, header.FirstHoleBlock(), header.HoleBlockCount(), loaded_blocks, raw);
  const std::uint32_t file_size = bank_.GetFileSize();
  Clear();
  blocks_ = std::move(loaded_blocks);
  slots_.assign(raw.size() / kHoleEntrySize, {0, 0});
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    slots_[slot] = {GetU32(&raw[slot * kHoleEntrySize]), GetU32(&raw[slot * kHoleEntrySize + 4])};
  }
  const std::size_t twice = FirstRepeatedOffset();
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    const auto [size, offset] = slots_[slot];
    if (offset == 0) continue;
    if (offset < kHeaderSize || std::uint64_t{offset} + size > file_size)
      RaiseDamaged("hole " + std::to_string(slot) + " lies outside the file", offset);
    if (size == 0 || slot == twice)
      RaiseDamaged("hole " + std::to_string(slot) + " is empty or recorded twice", offset);
  }
  indexed_ = false;
}

// The first slot whose hole begins where a hole of an earlier slot begins;
// the table's size when there is none.
std::size_t TSpaceManager::FirstRepeatedOffset() const {
  std::vector<std::pair<std::uint32_t, std::size_t>> starts;  // offset, slot
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot].second != 0) starts.emplace_back(slots_[slot].second, slot);
  }
  std::sort(starts.begin(), starts.end());
  std::size_t first = slots_.size();
  for (std::size_t i = 1; i < starts.size(); ++i) {
    // Sorted by slot within an offset: the second of a run repeats the first.
    if (starts[i].first == starts[i - 1].first && (i < 2 || starts[i - 2].first != starts[i].first))
      first = std::min(first, starts[i].second);
  }
  return first;
}

void TSpaceManager::BuildIndexes() {
  if (indexed_) return;
  indexed_ = true;
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    const auto [size, offset] = slots_[slot];
    if (offset == 0) continue;
    const Position at = next_position_++;
    holes_[at] = {size, offset, static_cast<std::int32_t>(slot)};
    Index(at);
  }
}

void TSpaceManager::Clear() {
  holes_.clear();
  by_size_.clear();
  by_offset_.clear();
  by_end_.clear();
  pool_.release();
  blocks_.Clear();
  slots_.clear();
  indexed_ = true;
}

THoleArray TSpaceManager::Holes() const {
  THoleArray list;
  if (indexed_) {
    for (const auto& [at, hole] : holes_) list.Add(hole);
  } else {
    // Nothing changed since loading: the list is in slot order.
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
      if (slots_[slot].second != 0)
        list.Add({slots_[slot].first, slots_[slot].second, static_cast<std::int32_t>(slot)});
    }
  }
  return list;
}

void TSpaceManager::Index(Position at) {
  const THoleEntry& h = holes_.at(at);
  by_size_.emplace(h.Size, at);
  by_offset_[h.Offset] = at;
  by_end_[std::uint64_t{h.Offset} + h.Size] = at;
}

void TSpaceManager::Unindex(Position at) {
  const THoleEntry& h = holes_.at(at);
  by_size_.erase({h.Size, at});
  by_offset_.erase(h.Offset);
  by_end_.erase(std::uint64_t{h.Offset} + h.Size);
}

void TSpaceManager::StoreHole(Position at) {
  const THoleEntry& h = holes_.at(at);
  WriteSlot(h.Slot, h.Size, h.Offset);
}

std::uint32_t TSpaceManager::SlotOffset(int slot) const {
  if (slot >= 0) {
    std::uint32_t rest = static_cast<std::uint32_t>(slot);
    for (const TTableEntry& block : blocks_) {
      if (rest < block.Count) return block.Offset + kBlockHeaderSize + rest * kHoleEntrySize;
      rest -= block.Count;
    }
  }
  throw EInvalidIndex();
}

void TSpaceManager::ReadSlot(int slot, std::uint32_t& size, std::uint32_t& offset) const {
  SlotOffset(slot);  // raises past the table
  size = slots_[static_cast<std::size_t>(slot)].first;
  offset = slots_[static_cast<std::size_t>(slot)].second;
}

void TSpaceManager::WriteSlot(int slot, std::uint32_t size, std::uint32_t offset) {
  std::uint8_t entry[kHoleEntrySize];
  PutU32(entry, size);
  PutU32(entry + 4, offset);
  bank_.WriteAt(SlotOffset(slot), entry, kHoleEntrySize);
  slots_[static_cast<std::size_t>(slot)] = {size, offset};
}

// Best fit: the smallest hole that is large enough, the first in the list
// among equals; allocations are taken from the front of the hole.
std::uint32_t TSpaceManager::Alloc(std::uint32_t size) {
  if (!bank_.GetActive()) throw EBankError("To perform this operation bank must be opened");
  BuildIndexes();
  auto best = by_size_.lower_bound({size, 0});
  if (best == by_size_.end()) return bank_.GetFileSize();
  const Position at = best->second;
  const THoleEntry taken = holes_.at(at);
  ResizeHole(at, taken.Size - size);
  return taken.Offset;
}

void TSpaceManager::ResizeHole(Position at, std::uint32_t new_size) {
  if (new_size == 0) {
    DeleteHole(at);
    return;
  }
  THoleEntry& hole = holes_.at(at);
  if (new_size == hole.Size) return;
  Unindex(at);
  if (new_size < hole.Size) hole.Offset += hole.Size - new_size;  // keep the hole's end
  hole.Size = new_size;
  Index(at);
  StoreHole(at);
}

void TSpaceManager::DeleteHole(Position at) {
  Unindex(at);
  DropHole(at);
}

// Empties the slot of a hole that is already out of the indexes.
void TSpaceManager::DropHole(Position at) {
  const int slot = holes_.at(at).Slot;
  WriteSlot(slot, 0, 0);
  if (slot < first_free_slot_) first_free_slot_ = slot;
  holes_.erase(at);
}

// Gives a region back, merged with the hole that ends where it begins and
// the hole that begins where it ends.
void TSpaceManager::Free(std::uint32_t offset, std::uint32_t size) {
  BuildIndexes();
  auto before_it = by_end_.find(offset);
  auto after_it = by_offset_.find(offset + size);
  const bool has_before = before_it != by_end_.end();
  const bool has_after = after_it != by_offset_.end();
  if (has_before && has_after) {
    const Position before = before_it->second;
    const Position after = after_it->second;
    Unindex(before);
    Unindex(after);
    holes_.at(before).Size += size + holes_.at(after).Size;
    Index(before);
    StoreHole(before);
    DropHole(after);
  } else if (has_before) {
    const Position before = before_it->second;
    Unindex(before);
    holes_.at(before).Size += size;
    Index(before);
    StoreHole(before);
  } else if (has_after) {
    const Position after = after_it->second;
    Unindex(after);
    THoleEntry& hole = holes_.at(after);
    hole.Offset = offset;
    hole.Size += size;
    Index(after);
    StoreHole(after);
  } else {
    AddHole(offset, size);
  }
}

void TSpaceManager::AddHole(std::uint32_t offset, std::uint32_t size) {
  if (!bank_.GetActive()) throw EBankError("To perform this operation bank must be opened");
  if (bank_.GetReadOnly()) throw EBankError("Bank is opened in ReadOnly mode");
  while (first_free_slot_ < kMaxSlot) {
    if (static_cast<std::size_t>(first_free_slot_) >= slots_.size()) Grow();
    if (slots_[static_cast<std::size_t>(first_free_slot_)].second == 0) {
      const Position at = next_position_++;
      holes_[at] = {size, offset, first_free_slot_};
      Index(at);
      StoreHole(at);
      return;
    }
    ++first_free_slot_;
  }
  throw EESFError("Bank is too much fragmented. It must be packed.");
}

void TSpaceManager::Grow() {
  const std::uint32_t n = static_cast<std::uint32_t>(blocks_.Count()) + 1;
  const std::uint32_t offset = Alloc(HoleBlockBytes(n));
  if (n == 1) bank_.Header().SetFirstHoleBlock(offset);
  AppendTableBlock(bank_, kHoleTable, offset, blocks_);
  slots_.resize(slots_.size() + kHoleEntriesPerBlockUnit * n, {0, 0});
  bank_.Header().SetHoleBlockCount(n);
}

}  // namespace pelinor
