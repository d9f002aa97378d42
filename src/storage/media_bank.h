// TMediaBank: a bank that lives in one operating-system file, with the
// positioned transfer primitives the table managers and record I/O use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "storage/ves_bank.h"

namespace pelinor {

// When on at the moment a bank object is made, its file is opened with
// write-through (every write reaches the disk before it returns). Off by
// default; the program sets it from its "ESFWriteThrough" option.
extern bool WriteThroughEnabled;

class TMediaBank : public TVesBank {
 public:
  explicit TMediaBank(platform::FileSystem& fs);
  ~TMediaBank() override;

  // Each raises EBankError on a closed bank, on a write to a read-only bank,
  // and on a transfer that moved fewer bytes than asked.
  void ReadAt(std::uint32_t offset, void* buffer, std::uint32_t count);
  void WriteAt(std::uint32_t offset, const void* buffer, std::uint32_t count);
  std::uint32_t ReadDWordAt(std::uint32_t offset);
  void WriteDWordAt(std::uint32_t offset, std::uint32_t value);
  std::uint32_t GetFileSize();

  bool WriteThrough() const { return write_through_; }
  platform::FileSystem& FileSystem() { return fs_; }

 protected:
  void OpenFile();
  void CreateNewFile();
  void CloseFile();
  void RequireOpen() const;
  void RequireWritable() const;

 private:
  platform::FileSystem& fs_;
  std::unique_ptr<platform::File> file_;
  bool write_through_;
  // The length of the file, kept here: this process is its only writer.
  std::uint64_t file_size_ = 0;
};

}  // namespace pelinor
