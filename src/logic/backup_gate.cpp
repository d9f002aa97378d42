/*
 * A file system that passes every call to an inner one, but runs a callback once, before the first
 * change of one held path. Hold sets the path and callback, and Release drops the callback.
 * BeforeChange runs the callback at most once and empties it before running it. open wraps each
 * writable handle of the held path in TGatedFile, whose writes and truncations call BeforeChange.
 * remove and rename call BeforeChange themselves.
 */
#include "logic/backup_gate.h"

#include <utility>

namespace pelinor {
namespace {

using platform::File;
using platform::IoStatus;

// A handle of the held file opened for writing: its writes and truncations
// pass the gate first; everything else goes straight through.
class TGatedFile final : public File {
 public:
  // Keeps a reference to the gate, so the gate must outlive every handle it has handed out.
  TGatedFile(TBackupGate& gate, std::string path, std::unique_ptr<File> inner)
      : gate_(gate), path_(std::move(path)), inner_(std::move(inner)) {}

  IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) override {
    return inner_->read_at(offset, buffer, count);
  }
  IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) override {
    // Every write asks the gate; after the first change the callback is empty and BeforeChange
    // returns at once.
    gate_.BeforeChange(path_);
    return inner_->write_at(offset, buffer, count);
  }
  std::int64_t size() override { return inner_->size(); }
  int sync() override { return inner_->sync(); }
  void start_sync() override { inner_->start_sync(); }
  int truncate(std::uint64_t length) override {
    gate_.BeforeChange(path_);
    return inner_->truncate(length);
  }
  const std::uint8_t* map_for_reading(std::uint64_t length) override {
    return inner_->map_for_reading(length);
  }
  IoStatus copy_to(File& target, std::uint64_t offset, std::uint64_t count) override {
    return inner_->copy_to(target, offset, count);
  }
  int clone_to(File& target) override { return inner_->clone_to(target); }
  bool is_at(const std::string& path) override { return inner_->is_at(path); }

 private:
  TBackupGate& gate_;
  std::string path_;
  std::unique_ptr<File> inner_;
};

}  // namespace

void TBackupGate::Hold(const std::string& path, std::function<void()> before_change) {
  path_ = path;
  before_change_ = std::move(before_change);
}

void TBackupGate::Release() { before_change_ = nullptr; }

void TBackupGate::BeforeChange(const std::string& path) {
  if (!before_change_ || path != path_) return;
  // The callback is moved out and cleared before it runs, so a change made from inside it finds
  // nothing held and does not call it again.
  const std::function<void()> first = std::move(before_change_);
  before_change_ = nullptr;
  first();
}

std::unique_ptr<File> TBackupGate::open(const std::string& path, platform::OpenMode mode,
                                        bool write_through, int& error) {
  using platform::OpenMode;
  // Reading handles and every other path get the inner handle unwrapped, so they never reach the
  // gate.
  if (mode == OpenMode::ReadOnly || mode == OpenMode::ReadBeside || path != path_)
    return inner_.open(path, mode, write_through, error);
  // ReadWrite keeps the content, so its first change waits for the handle's first write or
  // truncation.
  if (mode != OpenMode::ReadWrite) BeforeChange(path);  // made anew
  auto file = inner_.open(path, mode, write_through, error);
  // A failed open returns the null handle, with error as the inner system set it.
  if (!file) return file;
  return std::make_unique<TGatedFile>(*this, path, std::move(file));
}

int TBackupGate::remove(const std::string& path) {
  BeforeChange(path);
  return inner_.remove(path);
}

int TBackupGate::rename(const std::string& from, const std::string& to) {
  BeforeChange(from);
  // Both names are checked: moving the held file away and moving another file onto it both change
  // it. When both are the held path, the second call finds the callback already empty.
  BeforeChange(to);
  return inner_.rename(from, to);
}

}  // namespace pelinor
