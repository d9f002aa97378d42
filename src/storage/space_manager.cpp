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

// Reads and checks the table. The indexes over the holes are built only
// once a change has searched the table many times: a base that is only
// read, or changed in a few records, never needs them.
void TSpaceManager::Load() {
  std::vector<std::uint8_t> raw;
  TESFHeader& header = bank_.Header();
  TTableArray loaded_blocks;
  LoadTableChain(bank_, kHoleTable, header.FirstHoleBlock(), header.HoleBlockCount(), loaded_blocks, raw);
  const std::uint32_t file_size = bank_.GetFileSize();
  Clear();
  blocks_ = std::move(loaded_blocks);
  slots_.assign(raw.size() / kHoleEntrySize, {0, 0});
  order_.resize(slots_.size());
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    slots_[slot] = {GetU32(&raw[slot * kHoleEntrySize]), GetU32(&raw[slot * kHoleEntrySize + 4])};
    order_[slot] = slot;
  }
  next_position_ = slots_.size();
  const std::size_t twice = FirstRepeatedOffset();
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    const auto [size, offset] = slots_[slot];
    if (offset == 0) continue;
    if (offset < kHeaderSize || std::uint64_t{offset} + size > file_size)
      RaiseDamaged("hole " + std::to_string(slot) + " lies outside the file", offset);
    if (size == 0 || slot == twice)
      RaiseDamaged("hole " + std::to_string(slot) + " is empty or recorded twice", offset);
  }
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

// The slots that record a hole, in slot order.
std::vector<TSpaceManager::Slot> TSpaceManager::HoleSlots() const {
  std::vector<Slot> holes;
  for (Slot slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot].second != 0) holes.push_back(slot);
  }
  return holes;
}

// True when searches go through the indexes; counts a scan otherwise.
bool TSpaceManager::UseIndexes() {
  if (!indexed_ && ++scans_ > kScansBeforeIndexing) BuildIndexes();
  return indexed_;
}

// Each index is filled in its own order, so every insertion lands at the
// end of its tree.
void TSpaceManager::BuildIndexes() {
  indexed_ = true;
  std::vector<Slot> holes = HoleSlots();
  const auto by = [&](auto key) {
    std::sort(holes.begin(), holes.end(), [&](Slot a, Slot b) { return key(a) < key(b); });
  };
  by([&](Slot s) { return std::pair(slots_[s].first, order_[s]); });
  for (Slot s : holes) by_size_.emplace_hint(by_size_.end(), slots_[s].first, order_[s], s);
  by([&](Slot s) { return slots_[s].second; });  // holes never overlap: starts and ends in one order
  for (Slot s : holes) {
    by_offset_.emplace_hint(by_offset_.end(), slots_[s].second, s);
    by_end_.emplace_hint(by_end_.end(), std::uint64_t{slots_[s].second} + slots_[s].first, s);
  }
}

void TSpaceManager::Clear() {
  by_size_.clear();
  by_offset_.clear();
  by_end_.clear();
  pool_.release();
  blocks_.Clear();
  slots_.clear();
  order_.clear();
  next_position_ = 0;
  scans_ = 0;
  indexed_ = false;
  guard_.Clear();
}

THoleArray TSpaceManager::Holes() const {
  std::vector<Slot> holes = HoleSlots();
  std::sort(holes.begin(), holes.end(), [&](Slot a, Slot b) { return order_[a] < order_[b]; });
  THoleArray list;
  for (Slot s : holes) list.Add({slots_[s].first, slots_[s].second, static_cast<std::int32_t>(s)});
  return list;
}

// The smallest hole of at least `size` bytes, the first in the list among
// equals.
TSpaceManager::Slot TSpaceManager::BestFit(std::uint32_t size) {
  if (UseIndexes()) {
    auto best = by_size_.lower_bound({size, 0, 0});
    return best == by_size_.end() ? kNoSlot : std::get<2>(*best);
  }
  Slot best = kNoSlot;
  for (Slot s = 0; s < slots_.size(); ++s) {
    const auto [hole_size, offset] = slots_[s];
    if (offset == 0 || hole_size < size) continue;
    if (best == kNoSlot || std::pair(hole_size, order_[s]) < std::pair(slots_[best].first, order_[best]))
      best = s;
  }
  return best;
}

// The hole whose bound (start or end) is `at`: from that bound's index, or
// by scanning the table.
template <typename Bounds>
TSpaceManager::Slot TSpaceManager::HoleBoundedAt(const Bounds& index, std::uint64_t at, bool by_end) {
  if (UseIndexes()) {
    auto it = index.find(at);
    return it == index.end() ? kNoSlot : it->second;
  }
  for (Slot s = 0; s < slots_.size(); ++s) {
    const auto [size, offset] = slots_[s];
    if (offset != 0 && (by_end ? std::uint64_t{offset} + size : offset) == at) return s;
  }
  return kNoSlot;
}

TSpaceManager::Slot TSpaceManager::HoleEndingAt(std::uint64_t end) {
  return HoleBoundedAt(by_end_, end, true);
}

TSpaceManager::Slot TSpaceManager::HoleStartingAt(std::uint32_t offset) {
  return HoleBoundedAt(by_offset_, offset, false);
}

void TSpaceManager::Index(Slot slot) {
  if (!indexed_) return;
  const auto [size, offset] = slots_[slot];
  by_size_.emplace(size, order_[slot], slot);
  by_offset_[offset] = slot;
  by_end_[std::uint64_t{offset} + size] = slot;
}

void TSpaceManager::Unindex(Slot slot) {
  if (!indexed_) return;
  const auto [size, offset] = slots_[slot];
  by_size_.erase({size, order_[slot], slot});
  by_offset_.erase(offset);
  by_end_.erase(std::uint64_t{offset} + size);
}

// Gives a hole new bounds, in the file and in the indexes.
void TSpaceManager::SetHole(Slot slot, std::uint32_t size, std::uint32_t offset) {
  Unindex(slot);
  WriteSlot(static_cast<int>(slot), size, offset);
  Index(slot);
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

// Best fit; allocations are taken from the front of the hole, which keeps
// its end.
std::uint32_t TSpaceManager::Alloc(std::uint32_t size) {
  if (!bank_.GetActive()) throw EBankError("To perform this operation bank must be opened");
  ArmHoleGuard();
  const Slot best = BestFit(size);
  if (best == kNoSlot) return bank_.GetFileSize();
  const auto [hole_size, offset] = slots_[best];
  guard_.CheckBeforeUse(bank_, offset);
  if (hole_size == size) {
    DropHole(best);
  } else if (size > 0) {
    SetHole(best, hole_size - size, offset + size);
  }
  return offset;
}

// Empties the slot of a hole.
void TSpaceManager::DropHole(Slot slot) {
  Unindex(slot);
  EmptySlot(slot);
}

// Empties the slot of a hole that is already out of the indexes.
void TSpaceManager::EmptySlot(Slot slot) {
  WriteSlot(static_cast<int>(slot), 0, 0);
  if (static_cast<int>(slot) < first_free_slot_) first_free_slot_ = static_cast<int>(slot);
}

// Gives a region back, merged with the hole that ends where it begins and
// the hole that begins where it ends.
void TSpaceManager::Free(std::uint32_t offset, std::uint32_t size) {
  ArmHoleGuard();
  const Slot before = HoleEndingAt(offset);
  const Slot after = HoleStartingAt(offset + size);
  if (before != kNoSlot && after != kNoSlot) {
    // Both bound the same end while they are merged: the later hole leaves
    // the indexes first.
    Unindex(after);
    SetHole(before, slots_[before].first + size + slots_[after].first, slots_[before].second);
    EmptySlot(after);
  } else if (before != kNoSlot) {
    SetHole(before, slots_[before].first + size, slots_[before].second);
  } else if (after != kNoSlot) {
    SetHole(after, slots_[after].first + size, offset);
  } else {
    AddHole(offset, size);
  }
}

void TSpaceManager::AddHole(std::uint32_t offset, std::uint32_t size) {
  if (!bank_.GetActive()) throw EBankError("To perform this operation bank must be opened");
  if (bank_.GetReadOnly()) throw EBankError("Bank is opened in ReadOnly mode");
  while (first_free_slot_ < kMaxSlot) {
    if (static_cast<std::size_t>(first_free_slot_) >= slots_.size()) Grow();
    const Slot slot = static_cast<Slot>(first_free_slot_);
    if (slots_[slot].second == 0) {
      order_[slot] = next_position_++;
      WriteSlot(first_free_slot_, size, offset);
      Index(slot);
      return;
    }
    ++first_free_slot_;
  }
  throw EESFError("Bank is too much fragmented. It must be packed.");
}

// Once a session, before the first change to the space: a change that
// already freed records would leave their handles pointing into holes.
void TSpaceManager::ArmHoleGuard() {
  if (guard_.Armed()) return;
  std::vector<THoleGuard::THole> holes;
  for (const auto& [size, offset] : slots_) {
    if (offset != 0) holes.push_back({offset, offset + size});
  }
  guard_.Arm(bank_, std::move(holes));
}

void TSpaceManager::CheckHolesAreFree() {
  ArmHoleGuard();
  for (const auto& [size, offset] : slots_) {
    if (offset != 0) guard_.CheckBeforeUse(bank_, offset);
  }
}

void TSpaceManager::Grow() {
  const std::uint32_t n = static_cast<std::uint32_t>(blocks_.Count()) + 1;
  const std::uint32_t offset = Alloc(HoleBlockBytes(n));
  if (n == 1) bank_.Header().SetFirstHoleBlock(offset);
  AppendTableBlock(bank_, kHoleTable, offset, blocks_);
  slots_.resize(slots_.size() + kHoleEntriesPerBlockUnit * n, {0, 0});
  order_.resize(slots_.size());
  bank_.Header().SetHoleBlockCount(n);
}

}  // namespace pelinor
