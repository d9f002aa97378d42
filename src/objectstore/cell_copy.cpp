#include "objectstore/cell_copy.h"

namespace pelinor {

void CopyCells(TCellStore& from, TCellStore& to, const TCellFilter& skip, std::size_t cells_per_change) {
  std::size_t in_change = 0;
  to.BeginTransaction();
  try {
    from.ForEachCell([&](TCellKeys keys, const std::vector<std::uint8_t>& content) {
      if (skip && skip(keys)) return;
      std::uint32_t ref = 0;
      to.WriteCell(keys, ref, content.data(), static_cast<std::uint32_t>(content.size()));
      // Many cells to a change: the copy is made for a file that takes a
      // base's place only once it is complete, so it needs no finer
      // changes, and every change costs a round of the journal.
      if (++in_change == cells_per_change) {
        to.Commit();
        in_change = 0;
        to.BeginTransaction();
      }
    });
  } catch (...) {
    to.Rollback();
    throw;
  }
  to.Commit();
}

}  // namespace pelinor
