#include "storage/space_manager.h"

#include <limits>

#include "storage/esf_bank.h"
#include "storage/table_chain.h"

namespace pelinor {

using namespace esf;

namespace {

const TTableShape kHoleTable{"hole table", kHoleEntriesPerBlockUnit, kHoleEntrySize};
constexpr int kMaxSlot = 0x7FFFFFFF;

}  // namespace

void TSpaceManager::Load() {
  std::vector<std::uint8_t> raw;
  TESFHeader& header = bank_.Header();
  LoadTableChain(bank_, kHoleTable, header.FirstHoleBlock(), header.HoleBlockCount(), blocks_, raw);
  const std::uint32_t file_size = bank_.GetFileSize();
  holes_.Clear();
  slots_.assign(raw.size() / kHoleEntrySize, {0, 0});
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    const std::uint32_t size = GetU32(&raw[slot * kHoleEntrySize]);
    const std::uint32_t offset = GetU32(&raw[slot * kHoleEntrySize + 4]);
    slots_[slot] = {size, offset};
    if (offset == 0) continue;
    if (offset < kHeaderSize || std::uint64_t{offset} + size > file_size)
      RaiseDamaged("hole " + std::to_string(slot) + " lies outside the file", offset);
    holes_.Add({size, offset, static_cast<std::int32_t>(slot)});
  }
}

void TSpaceManager::Clear() {
  holes_.Clear();
  blocks_.Clear();
  slots_.clear();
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

std::uint32_t TSpaceManager::Alloc(std::uint32_t size) {
  if (!bank_.GetActive()) throw EBankError("To perform this operation bank must be opened");
  int best = -1;
  for (int i = 0; i < holes_.Count(); ++i) {
    const std::uint32_t hole = holes_.Items(i).Size;
    if (hole >= size && (best < 0 || hole < holes_.Items(best).Size)) best = i;
  }
  if (best < 0) return bank_.GetFileSize();
  const THoleEntry taken = holes_.Items(best);
  ResizeHole(best, taken.Size - size);
  return taken.Offset;
}

void TSpaceManager::ResizeHole(int i, std::uint32_t new_size) {
  if (new_size == 0) {
    DeleteHole(i);
    return;
  }
  THoleEntry& hole = holes_.Items(i);
  if (new_size == hole.Size) return;
  if (new_size < hole.Size) hole.Offset += hole.Size - new_size;  // keep the hole's end
  hole.Size = new_size;
  WriteSlot(hole.Slot, hole.Size, hole.Offset);
}

void TSpaceManager::DeleteHole(int i) {
  const int slot = holes_.Items(i).Slot;
  WriteSlot(slot, 0, 0);
  if (slot < first_free_slot_) first_free_slot_ = slot;
  holes_.Delete(i);
}

void TSpaceManager::Free(std::uint32_t offset, std::uint32_t size) {
  int before = -1;
  int after = -1;
  for (int i = 0; i < holes_.Count() && (before < 0 || after < 0); ++i) {
    const THoleEntry& hole = holes_.Items(i);
    if (hole.Offset + hole.Size == offset) before = i;
    if (hole.Offset == offset + size) after = i;
  }
  if (before >= 0 && after >= 0) {
    THoleEntry& merged = holes_.Items(before);
    merged.Size += size + holes_.Items(after).Size;
    WriteSlot(merged.Slot, merged.Size, merged.Offset);
    DeleteHole(after);
  } else if (before >= 0) {
    THoleEntry& hole = holes_.Items(before);
    hole.Size += size;
    WriteSlot(hole.Slot, hole.Size, hole.Offset);
  } else if (after >= 0) {
    THoleEntry& hole = holes_.Items(after);
    hole.Offset = offset;
    hole.Size += size;
    WriteSlot(hole.Slot, hole.Size, hole.Offset);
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
      holes_.Add({size, offset, first_free_slot_});
      WriteSlot(first_free_slot_, size, offset);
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
