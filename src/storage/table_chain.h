// Reading and growing the block chains of the handle and hole tables.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/table_array.h"

namespace pelinor {

class TESFBank;

struct TTableShape {
  const char* name;           // for messages: "handle table", "hole table"
  std::uint32_t entries_unit;  // block n holds entries_unit * n entries
  std::uint32_t entry_size;
};

// Follows a chain of `count` blocks from `first`, checking that every block
// lies inside the file after the header, has the entry count its position
// gives, that the chain does not loop and ends where the header says.
// Returns the blocks and appends every entry's raw bytes to `entries`.
void LoadTableChain(TESFBank& bank, const TTableShape& shape, std::uint32_t first,
                    std::uint32_t count, TTableArray& blocks, std::vector<std::uint8_t>& entries);

// Appends block n = blocks.Count() + 1 (zeroed entries) at `offset`: links it
// from the previous block when there is one, then writes it. The caller
// records a first block in the header.
void AppendTableBlock(TESFBank& bank, const TTableShape& shape, std::uint32_t offset,
                      TTableArray& blocks);

}  // namespace pelinor
