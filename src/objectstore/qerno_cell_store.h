// TQernoCellStore: the cell store over the storage engine's database object.
#pragma once

#include <memory>
#include <string>

#include "objectstore/cell_store.h"
#include "storage/qerno_db.h"

namespace pelinor {

class TQernoCellStore final : public TCellStore {
 public:
  // Opens or creates the base (only opens it, to read, when read_only);
  // raises the engine's exceptions.
  TQernoCellStore(const std::string& file_name, const std::string& cell_folder,
                  platform::FileSystem& fs, bool read_only = false);

  void BeginTransaction() override;
  void Commit() override;
  void Rollback() override;
  void ReadCell(TCellKeys keys, std::uint32_t& ref, std::vector<std::uint8_t>& content) override;
  void WriteCell(TCellKeys keys, std::uint32_t& ref, const void* buffer,
                 std::uint32_t size) override;
  void PrepareToReadAll() override;
  void ForEachCell(const TCellVisitor& visit) override { db_->ForEachCell(visit); }
  std::vector<std::uint8_t> OpenCellFile(TCellKeys keys) override;
  void SaveCellFile(TCellKeys keys, const void* buffer, std::uint32_t size) override;

  TQernoDB& DB() { return *db_; }

 private:
  std::unique_ptr<TQernoDB> db_;
};

}  // namespace pelinor
