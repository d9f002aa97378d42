// Copies a whole store cell by cell: every path and content as it is, so
// the copy holds the same objects under the same addresses (deleted ones
// and the name counter included). Encrypting a base or opening it up again
// is such a copy between a plain store and a sealed one.
#pragma once

#include <cstddef>
#include <functional>

#include "objectstore/cell_store.h"

namespace pelinor {

// Cells the copy leaves behind.
using TCellFilter = std::function<bool(TCellKeys keys)>;

// Copies every cell of from (but those skip names) into to, which should
// be empty, in changes of cells_per_change cells each. Raises what reading
// or writing raises; to is then left with part of the copy.
void CopyCells(TCellStore& from, TCellStore& to, const TCellFilter& skip = {},
               std::size_t cells_per_change = 2000);

}  // namespace pelinor
