/*
 * Loads the handle table chain into an in-memory entry vector and keeps file and mirror in step.
 * SetOffset writes the 4-byte slot in the file and then the mirror. AllocHandle scans from
 * first_free_index_ for a zero offset and grows the chain by one larger block when the scan passes
 * the end. FreeHandle zeroes a slot and moves the scan start back. Load must run on an open bank
 * before the rest; it also takes the handle widths from the header, which PackHandle and
 * UnpackHandle use to lay a handle into HandleSize() bytes.
 */
#include "storage/handle_manager.h"

#include "storage/esf_bank.h"
#include "storage/table_chain.h"

namespace pelinor {

using namespace esf;

namespace {

const TTableShape kHandleTable{"handle table", kHandleEntriesPerBlockUnit, kHandleEntrySize};
constexpr int kMaxIndex = 0x7FFFFFFF;

void RequireOpen(const TESFBank& bank) {
  if (!bank.GetActive()) throw EBankError("To perform this operation bank must be opened");
}

}  // namespace

void THandleManager::Load() {
  RequireOpen(bank_);
  TESFHeader& header = bank_.Header();
  bank_id_bits_ = header.BankIdBits();
  index_bits_ = header.IndexBits();
  // Combined widths above 48 bits, or an index field of no bits, are refused as damage, reported
  // at the header's end offset.
  if (bank_id_bits_ + index_bits_ > 48 || index_bits_ < 1)
    RaiseDamaged("unsupported handle widths", kHeaderSize);
  std::vector<std::uint8_t> raw;
  LoadTableChain(bank_, kHandleTable, header.FirstHandleBlock(), header.HandleBlockCount(),
                 blocks_, raw);
  entries_.assign(raw.size() / kHandleEntrySize, Entry{});
  // Each 4-byte entry is a record offset; the lengths start as kUnknownLength through Entry's
  // default.
  for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].offset = GetU32(&raw[i * kHandleEntrySize]);
}

void THandleManager::Clear() {
  blocks_.Clear();
  entries_.clear();
  entries_.shrink_to_fit();
}

std::uint32_t THandleManager::SlotOffset(TAtomHandle h) const {
  RequireOpen(bank_);
  if (h.IsNull()) throw ENullHandle();
  // Index counts from 1 across the whole chain. With blocks of 4096 and 8192 entries, Index 5000
  // passes the first block (rest 5000 becomes 904) and lands on entry 904 of the second, at that
  // block's offset + 8 + 903*4.
  std::uint32_t rest = h.Index;
  for (const TTableEntry& block : blocks_) {
    if (rest >= 1 && block.Count >= rest) return block.Offset + kBlockHeaderSize + (rest - 1) * kHandleEntrySize;
    rest -= std::min(rest, block.Count);
  }
  throw EInvalidHandle();
}

std::uint32_t THandleManager::GetOffset(TAtomHandle h) const {
  RequireOpen(bank_);
  if (h.IsNull()) throw ENullHandle();
  // Reads only the in-memory mirror; Index 0 or an Index past the loaded entries is an invalid
  // handle.
  if (h.Index == 0 || h.Index > entries_.size()) throw EInvalidHandle();
  return entries_[h.Index - 1].offset;
}

void THandleManager::SetOffset(TAtomHandle h, std::uint32_t offset) {
  bank_.WriteDWordAt(SlotOffset(h), offset);
  // The file slot is written first, and SlotOffset raises for a bad handle before the mirror is
  // touched. The known length is dropped because the offset now names another record or none.
  entries_[h.Index - 1] = {offset, kUnknownLength};
}

TAtomHandle THandleManager::AllocHandle() {
  RequireOpen(bank_);
  if (bank_.GetReadOnly()) throw EBankError("Bank is opened in ReadOnly mode");
  // first_free_index_ is a 0-based position below which every entry was found in use, so the scan
  // resumes there instead of at Index 1.
  while (first_free_index_ < kMaxIndex) {
    const std::uint32_t index = static_cast<std::uint32_t>(first_free_index_) + 1;
    // Grow adds a whole block, so index then lies inside entries_.
    if (index > entries_.size()) Grow();
    if (entries_[index - 1].offset == 0) return {index, bank_.GetBankId()};
    ++first_free_index_;
  }
  throw EESFError("To many atoms in one bank");
}

void THandleManager::FreeHandle(TAtomHandle h) {
  SetOffset(h, 0);
  // Freeing a lower Index moves the scan start back so AllocHandle reuses it: freeing Index 3 sets
  // first_free_index_ to 2.
  if (static_cast<int>(h.Index) <= first_free_index_) first_free_index_ = static_cast<int>(h.Index) - 1;
}

void THandleManager::Grow() {
  // Block n holds 4096*n entries, so each new block is larger than the last: block 3 takes 8 +
  // 12288*4 = 49160 bytes.
  const std::uint32_t n = static_cast<std::uint32_t>(blocks_.Count()) + 1;
  const std::uint32_t offset = bank_.SpaceManager().Alloc(HandleBlockBytes(n));
  // Only the first block's offset is stored in the header.
  if (n == 1) bank_.Header().SetFirstHandleBlock(offset);
  AppendTableBlock(bank_, kHandleTable, offset, blocks_);
  entries_.resize(entries_.size() + std::size_t{kHandleEntriesPerBlockUnit} * n, Entry{});
  // The header's block count is raised last, after the block has been allocated and appended.
  bank_.Header().SetHandleBlockCount(n);
}

void THandleManager::PackHandle(TAtomHandle h, std::uint8_t* out) const {
  // A link into the own bank is stored with BankId 0.
  const std::uint64_t bank = h.BankId == bank_.GetBankId() ? 0 : h.BankId;
  // The masks cut both fields to the header's widths; with 32 and 16 bits the stored value is
  // Index | BankId << 32 in six bytes.
  const std::uint64_t index_mask = (std::uint64_t{1} << index_bits_) - 1;
  const std::uint64_t bank_mask = (std::uint64_t{1} << bank_id_bits_) - 1;
  PutUN(out, ((bank & bank_mask) << index_bits_) | (h.Index & index_mask), HandleSize());
}

TAtomHandle THandleManager::UnpackHandle(const std::uint8_t* in) const {
  TAtomHandle h;
  if (index_bits_ == 32 && bank_id_bits_ == 16) {  // the widths of every file the program writes
    h = {GetU32(in), GetU16(in + 4)};
  } else {
    const std::uint64_t v = GetUN(in, HandleSize());
    const std::uint64_t index_mask = (std::uint64_t{1} << index_bits_) - 1;
    const std::uint64_t bank_mask = (std::uint64_t{1} << bank_id_bits_) - 1;
    h = {static_cast<std::uint32_t>(v & index_mask), static_cast<std::uint16_t>((v >> index_bits_) & bank_mask)};
  }
  // A stored BankId of 0 is read back as the own bank, undoing PackHandle; a null handle is left
  // as it is.
  if (!h.IsNull() && h.BankId == 0) h.BankId = bank_.GetBankId();
  return h;
}

}  // namespace pelinor
