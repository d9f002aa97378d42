#include "platform/fault_file_system.h"

#include <cerrno>

namespace pelinor::platform {
namespace {

class FaultFile final : public File {
 public:
  FaultFile(FaultFileSystem& fs, std::unique_ptr<File> inner) : fs_(fs), inner_(std::move(inner)) {}

  IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) override {
    if (fs_.NextReadFails()) return {0, EIO};
    return inner_->read_at(offset, buffer, count);
  }

  IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) override {
    switch (fs_.NextWrite()) {
      case FaultFileSystem::Verdict::Go: return inner_->write_at(offset, buffer, count);
      case FaultFileSystem::Verdict::Fail: return {0, EIO};
      case FaultFileSystem::Verdict::Tear:
        inner_->write_at(offset, buffer, count / 2);
        return {count, 0};  // the dying process never learns
      case FaultFileSystem::Verdict::Drop: return {count, 0};
    }
    return {0, EIO};
  }

  std::int64_t size() override { return inner_->size(); }
  int sync() override { return fs_.crashed() ? 0 : inner_->sync(); }

  int truncate(std::uint64_t length) override {
    switch (fs_.NextWrite()) {
      case FaultFileSystem::Verdict::Go: return inner_->truncate(length);
      case FaultFileSystem::Verdict::Fail: return EIO;
      default: return 0;
    }
  }

 private:
  FaultFileSystem& fs_;
  std::unique_ptr<File> inner_;
};

}  // namespace

void FaultFileSystem::Reset() {
  fail_read_at_ = fail_write_at_ = crash_at_ = 0;
  reads_ = writes_ = 0;
  crashed_ = false;
}

FaultFileSystem::Verdict FaultFileSystem::NextWrite() {
  if (crashed_) return Verdict::Drop;
  ++writes_;
  if (writes_ == crash_at_) {
    crashed_ = true;
    return Verdict::Tear;
  }
  return writes_ == fail_write_at_ ? Verdict::Fail : Verdict::Go;
}

bool FaultFileSystem::NextReadFails() { return ++reads_ == fail_read_at_; }

std::unique_ptr<File> FaultFileSystem::open(const std::string& path, OpenMode mode,
                                            bool write_through, int& error) {
  // Creating (and so emptying) a file is a write of its own.
  if (mode == OpenMode::CreateTruncate) {
    Verdict v = NextWrite();
    if (v == Verdict::Fail) {
      error = EIO;
      return nullptr;
    }
    if (v != Verdict::Go) {
      // After a crash the file is not really created: write into nothing.
      auto existing = inner_.exists(path) ? inner_.open(path, OpenMode::ReadWrite, false, error) : nullptr;
      if (!existing) existing = inner_.open(path + ".lost-after-crash", OpenMode::CreateTruncate, false, error);
      if (!existing) return nullptr;
      return std::make_unique<FaultFile>(*this, std::move(existing));
    }
  }
  auto inner = inner_.open(path, mode, write_through, error);
  if (!inner) return nullptr;
  return std::make_unique<FaultFile>(*this, std::move(inner));
}

int FaultFileSystem::remove(const std::string& path) {
  switch (NextWrite()) {
    case Verdict::Go: return inner_.remove(path);
    case Verdict::Fail: return EIO;
    default: return 0;
  }
}

int FaultFileSystem::rename(const std::string& from, const std::string& to) {
  switch (NextWrite()) {
    case Verdict::Go: return inner_.rename(from, to);
    case Verdict::Fail: return EIO;
    default: return 0;
  }
}

int FaultFileSystem::sync_dir(const std::string& path) {
  return crashed_ ? 0 : inner_.sync_dir(path);
}

}  // namespace pelinor::platform
