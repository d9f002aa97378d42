// Damage of the cell tree for tests: a node's next-sibling link (link 4)
// made to name another node. It goes into the file's bytes, since the
// engine never writes such a link (and debug builds refuse to).
#pragma once

#include <cstdint>
#include <vector>

#include "storage/atom_handle.h"
#include "storage/esf_format.h"

namespace pelinor::testing {

// node lies in the first block of the handle table; the widths are standard.
inline void CrossSiblingLink(std::vector<std::uint8_t>& file, TAtomHandle node, TAtomHandle next) {
  using namespace esf;
  constexpr std::uint32_t kHandleSize = 6;
  const std::uint32_t first_block = GetU32(&file[header::kFirstHandleBlock]);
  const std::uint32_t record =
      GetU32(&file[first_block + kBlockHeaderSize + (node.Index - 1) * kHandleEntrySize]);
  PutU32(&file[record + 3 * kHandleSize], next.Index);
}

}  // namespace pelinor::testing
