#include "storage/media_bank.h"

#include <cstring>

#include "storage/esf_format.h"

namespace pelinor {

bool WriteThroughEnabled = false;

namespace {

std::string OsErrorMessage(const char* what, const std::string& name, int error) {
  return std::string(what) + " \"" + name + "\"; error code - " + std::to_string(error);
}

}  // namespace

TMediaBank::TMediaBank(platform::FileSystem& fs) : fs_(fs), write_through_(WriteThroughEnabled) {}

TMediaBank::~TMediaBank() = default;

void TMediaBank::RequireOpen() const {
  if (!active_) throw EBankError("To perform this operation bank must be opened");
}

void TMediaBank::RequireWritable() const {
  RequireOpen();
  if (read_only_) throw EBankError("Bank is opened in ReadOnly mode");
}

void TMediaBank::OpenFile() {
  if (active_) return;
  int error = 0;
  auto mode = read_only_ ? platform::OpenMode::ReadOnly : platform::OpenMode::ReadWrite;
  file_ = fs_.open(file_name_, mode, write_through_, error);
  if (!file_) throw EBankError(OsErrorMessage("Error opening file", file_name_, error));
  std::int64_t size = file_->size();
  if (size < 0) {
    file_.reset();
    throw EBankError(OsErrorMessage("Error opening file", file_name_, static_cast<int>(-size)));
  }
  file_size_ = static_cast<std::uint64_t>(size);
  active_ = true;
}

void TMediaBank::CreateNewFile() {
  if (active_) throw EBankError("This operation can't be performed with opened bank");
  int error = 0;
  file_ = fs_.open(file_name_, platform::OpenMode::CreateTruncate, write_through_, error);
  if (!file_) throw EBankError(OsErrorMessage("Error creating file", file_name_, error));
  file_size_ = 0;
  active_ = true;
}

void TMediaBank::CloseFile() {
  file_.reset();
  active_ = false;
}

void TMediaBank::ReadAt(std::uint32_t offset, void* buffer, std::uint32_t count) {
  RequireOpen();
  platform::IoStatus st = file_->read_at(offset, buffer, count);
  if (st.bytes != count) {
    throw EBankError("Short read at offset " + std::to_string(offset) + ": " +
                     std::to_string(st.bytes) + " of " + std::to_string(count) + " bytes" +
                     (st.error ? "; error code - " + std::to_string(st.error) : ""));
  }
}

void TMediaBank::WriteAt(std::uint32_t offset, const void* buffer, std::uint32_t count) {
  RequireWritable();
  if (offset + static_cast<std::uint64_t>(count) > esf::kMaxFileSize)
    throw EESFError("The file would grow beyond 2 GiB");
  platform::IoStatus st = file_->write_at(offset, buffer, count);
  if (st.bytes != count) {
    // Part of the range may have been written; the length we keep must
    // not claim less than the file may now have.
    file_size_ = std::max<std::uint64_t>(file_size_, offset + st.bytes);
    throw EBankError("Short write at offset " + std::to_string(offset) + ": " +
                     std::to_string(st.bytes) + " of " + std::to_string(count) + " bytes" +
                     (st.error ? "; error code - " + std::to_string(st.error) : ""));
  }
  file_size_ = std::max<std::uint64_t>(file_size_, offset + static_cast<std::uint64_t>(count));
}

std::uint32_t TMediaBank::ReadDWordAt(std::uint32_t offset) {
  std::uint8_t b[4];
  ReadAt(offset, b, 4);
  return esf::GetU32(b);
}

void TMediaBank::WriteDWordAt(std::uint32_t offset, std::uint32_t value) {
  std::uint8_t b[4];
  esf::PutU32(b, value);
  WriteAt(offset, b, 4);
}

std::uint32_t TMediaBank::GetFileSize() {
  RequireOpen();
  return static_cast<std::uint32_t>(file_size_);
}

}  // namespace pelinor
