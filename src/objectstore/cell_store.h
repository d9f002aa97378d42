// TCellStore: what the object store needs from the database object: cells
// addressed by a path of 32-bit keys, nested transactions, and the external
// body files beside the base. TQernoCellStore (qerno_cell_store.h) puts it
// over the storage engine's TQernoDB; tests may put it over memory.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pelinor {

using TCellKeys = std::span<const std::uint32_t>;
// One cell of a walk over a whole store: its path and its content.
using TCellVisitor = std::function<void(TCellKeys keys, const std::vector<std::uint8_t>& content)>;

class TCellStore {
 public:
  virtual ~TCellStore() = default;

  // Nested transactions: changes reach the file when the outermost one
  // commits; Rollback undoes everything since the matching Begin.
  virtual void BeginTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;

  // Whole content of a cell; a missing cell gives an empty content and sets
  // ref to 0. ref is the cached cell reference, 0 = not looked up yet.
  virtual void ReadCell(TCellKeys keys, std::uint32_t& ref, std::vector<std::uint8_t>& content) = 0;
  // Replaces the content, creating the cell when missing; sets ref.
  virtual void WriteCell(TCellKeys keys, std::uint32_t& ref, const void* buffer,
                         std::uint32_t size) = 0;

  // A hint: most cells are about to be read (a store may prepare for it).
  virtual void PrepareToReadAll() {}
  // Hands every cell to visit, with its path and content, parents before
  // children; raises what reading raises (a damaged store).
  virtual void ForEachCell(const TCellVisitor& visit) = 0;

  virtual std::vector<std::uint8_t> OpenCellFile(TCellKeys keys) = 0;
  virtual void SaveCellFile(TCellKeys keys, const void* buffer, std::uint32_t size) = 0;
};

}  // namespace pelinor
