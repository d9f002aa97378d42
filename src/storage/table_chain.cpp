/*
 * Reads and extends the linked block chains that hold a table's fixed-size entries. Block n of a
 * chain holds entries_unit * n entries and begins with a header whose first word is its entry
 * count and whose second is the offset of the next block, 0 ending the chain. LoadTableChain walks
 * and checks a chain while gathering its raw entries, and AppendTableBlock links a new zeroed
 * block to the chain's last one.
 */
#include "storage/table_chain.h"

#include <set>
#include <string>

#include "storage/esf_bank.h"

namespace pelinor {

using namespace esf;

void LoadTableChain(TESFBank& bank, const TTableShape& shape, std::uint32_t first,
                    std::uint32_t count, TTableArray& blocks, std::vector<std::uint8_t>& entries) {
  const std::uint64_t file_size = bank.GetFileSize();
  const std::string name = shape.name;
  blocks.Clear();
  entries.clear();
  // Offsets already read; a link back to one of them means the chain loops.
  std::set<std::uint32_t> seen;
  std::uint32_t offset = first;
  // n counts from 1 so each block's expected size follows from its position: with entries_unit 16,
  // block 3 must hold 48 entries.
  for (std::uint32_t n = 1; n <= count; ++n) {
    if (offset == 0) RaiseDamaged(name + " has fewer blocks than the header says", n);
    if (!seen.insert(offset).second) RaiseDamaged(name + " block chain loops", offset);
    // Sizes are computed in 64 bits so that offset + size cannot wrap before it is compared with
    // the file size.
    const std::uint64_t entry_count = static_cast<std::uint64_t>(shape.entries_unit) * n;
    const std::uint64_t size = kBlockHeaderSize + entry_count * shape.entry_size;
    if (offset < kHeaderSize || offset + size > file_size)
      RaiseDamaged(name + " block " + std::to_string(n) + " lies outside the file", offset);
    std::uint8_t head[kBlockHeaderSize];
    bank.ReadAt(offset, head, kBlockHeaderSize);
    if (GetU32(head) != entry_count)
      RaiseDamaged(name + " block " + std::to_string(n) + " has a wrong entry count", offset);
    blocks.Add({static_cast<std::uint32_t>(entry_count), offset});
    const std::size_t at = entries.size();
    entries.resize(at + entry_count * shape.entry_size);
    bank.ReadAt(offset + kBlockHeaderSize, entries.data() + at,
                static_cast<std::uint32_t>(entry_count * shape.entry_size));
    // The next block's offset comes from the second word of this block's header.
    offset = GetU32(head + 4);
  }
  // After exactly count blocks the last link must be 0.
  if (offset != 0) RaiseDamaged(name + " has more blocks than the header says", offset);
}

void AppendTableBlock(TESFBank& bank, const TTableShape& shape, std::uint32_t offset,
                      TTableArray& blocks) {
  const std::uint32_t n = static_cast<std::uint32_t>(blocks.Count()) + 1;
  const std::uint32_t entry_count = shape.entries_unit * n;
  blocks.Add({entry_count, offset});
  // The previous block's header is rewritten with its own count and the new offset; a first block
  // has no predecessor, and its offset goes into the file header.
  if (n >= 2) {
    const TTableEntry& prev = blocks.Items(static_cast<int>(n) - 2);
    std::uint8_t head[kBlockHeaderSize];
    PutU32(head, prev.Count);
    PutU32(head + 4, offset);
    bank.WriteAt(prev.Offset, head, kBlockHeaderSize);
  }
  // The whole new block in one write: its header, then zeroed entries.
  std::vector<std::uint8_t> block(kBlockHeaderSize + std::size_t{entry_count} * shape.entry_size);
  PutU32(block.data(), entry_count);
  bank.WriteAt(offset, block.data(), static_cast<std::uint32_t>(block.size()));
}

}  // namespace pelinor
