/*
 * Adapts the engine's TQernoDB to the TCellStore interface. The store owns its database and
 * forwards every call to it. The only work it adds is converting a cell's reference between the
 * plain 32-bit number callers hold and the TCellRef the engine takes.
 */
#include "objectstore/qerno_cell_store.h"

namespace pelinor {

TQernoCellStore::TQernoCellStore(const std::string& file_name, const std::string& cell_folder,
                                 platform::FileSystem& fs, bool read_only)
    : db_(std::make_unique<TQernoDB>(file_name, cell_folder, fs, read_only)) {}

void TQernoCellStore::BeginTransaction() { db_->BeginTransaction(); }
void TQernoCellStore::Commit() { db_->Commit(); }
void TQernoCellStore::Rollback() { db_->Rollback(); }

void TQernoCellStore::ReadCell(TCellKeys keys, std::uint32_t& ref,
                               std::vector<std::uint8_t>& content) {
  // The caller's number is wrapped for the engine and its Atom copied back afterwards, so a
  // reference the engine sets or changes reaches the caller through ref.
  TCellRef cell_ref{ref};
  db_->ReadCell(keys, cell_ref, content);
  ref = cell_ref.Atom;
}

void TQernoCellStore::WriteCell(TCellKeys keys, std::uint32_t& ref, const void* buffer,
                                std::uint32_t size) {
  TCellRef cell_ref{ref};
  db_->WriteCell(keys, cell_ref, buffer, size);
  ref = cell_ref.Atom;
}

void TQernoCellStore::PrepareToReadAll() { db_->PrepareToReadAll(); }

std::vector<std::uint8_t> TQernoCellStore::OpenCellFile(TCellKeys keys) {
  return db_->OpenCellFile(keys);
}

void TQernoCellStore::SaveCellFile(TCellKeys keys, const void* buffer, std::uint32_t size) {
  db_->SaveCellFile(keys, buffer, size);
}

}  // namespace pelinor
