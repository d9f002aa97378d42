// TIOController: the channel through which sections are read from and
// written to the base. A section is one cell whose path is the four keys
// CellType, Name, Vers, Secta of its ZIP; ZIP.Handle is the cell reference
// the store fills in and reuses.
//
// Reads never raise: an exception of the engine is recorded (30024), the
// damaged-data hook is told, and the read gives an empty buffer. Writes
// record 30025 and raise again, so the caller's transaction rolls back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objectstore/cell_store.h"
#include "objectstore/terror.h"
#include "objectstore/zip.h"

namespace pelinor {

class TIOController {
 public:
  // A null store records 30002; every read and write then fails.
  explicit TIOController(TCellStore* db);
  virtual ~TIOController() = default;
  TIOController(const TIOController&) = delete;
  TIOController& operator=(const TIOController&) = delete;

  virtual void FreeBuffer();
  virtual void AllocBuffer(std::size_t size);
  // External body file of the object (keys CellType, Name, Vers); these
  // record 30021 / 30016 and raise the engine's exception again.
  virtual std::vector<std::uint8_t> OpenFileBody(const TZIP& zip);
  virtual void SaveFileBody(const TZIP& zip, std::uint32_t size, const void* buffer);
  virtual void ReadSection(TZIP& zip);
  virtual void WriteSection(TZIP& zip, std::uint32_t size, const void* buffer);
  // A cell of an object beside its sections: the cell at the keys CellType,
  // Name, Vers of the ZIP and key (a page of a long ZIP list, paged_list.h,
  // or the exact-text record, exact_text.h). Errors as for a section: a read
  // records 30024 and gives no bytes, a write records 30025 and raises again.
  virtual void ReadListPage(const TZIP& list, std::uint32_t key, std::vector<std::uint8_t>& stored);
  virtual void WriteListPage(const TZIP& list, std::uint32_t key, const std::vector<std::uint8_t>& stored);
  // Hands the bytes of the last read to dest and empties the buffer.
  virtual void TakeBuffer(std::vector<std::uint8_t>& dest);

  // Tells the user (through the damaged-data hook) that the section at zip
  // could not be read as stored.
  void NotifyDamagedData(const TZIP& zip) const;

  std::size_t Size() const { return buffer_.size(); }
  TError& Errors() { return errors_; }
  TCellStore* DB() const { return db_; }

 private:
  TCellStore* db_;
  std::vector<std::uint8_t> buffer_;
  TError errors_;
};

// Text and caption of the damaged-data notice for a section (1251).
std::string DamagedDataText(const TZIP& zip);
std::string DamagedDataCaption();

}  // namespace pelinor
