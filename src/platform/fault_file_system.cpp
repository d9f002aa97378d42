/*
 * Wraps another file system for tests, deciding for each operation, through counters shared by
 * every file it opens, whether it goes through, fails, tears or is dropped. Each FaultFile asks
 * FaultFileSystem for that verdict before forwarding a call. In power-cut mode every change that
 * reached the inner file is mirrored into PowerCutModel under the inode Track gave its path. After
 * the crash verdict, writes are dropped and syncs do nothing; CutPower then rewrites the inner
 * files from the model.
 */
#include "platform/fault_file_system.h"

#include <cerrno>

namespace pelinor::platform {
namespace {

class FaultFile final : public File {
 public:
  FaultFile(FaultFileSystem& fs, std::unique_ptr<File> inner, PowerCutModel::Inode inode)
      : fs_(fs), inner_(std::move(inner)), inode_(inode) {}

  IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) override {
    if (fs_.NextReadFails()) return {0, EIO};
    return inner_->read_at(offset, buffer, count);
  }

  IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) override {
    switch (fs_.NextWrite()) {
      case FaultFileSystem::Verdict::Go: return Write(offset, buffer, count);
      case FaultFileSystem::Verdict::Fail: return {0, fs_.WriteError()};
      case FaultFileSystem::Verdict::Tear:
        // With a model the whole write goes through as an unsynced change whose fate the cut
        // chooses; without one only the first half reaches the file.
        if (fs_.Model()) Write(offset, buffer, count);  // the cut decides what stays
        else inner_->write_at(offset, buffer, count / 2);
        return {count, 0};  // the dying process never learns
      case FaultFileSystem::Verdict::Drop: return {count, 0};
    }
    return {0, EIO};
  }

  std::int64_t size() override { return inner_->size(); }
  bool is_at(const std::string& path) override { return inner_->is_at(path); }

  int sync() override {
    int error = 0;
    // After a crash NextSync returns false with error 0, so the sync reports success without
    // touching the disk.
    if (!fs_.NextSync(error)) return error;
    error = inner_->sync();
    // The model marks the file durable only once the inner sync has succeeded.
    if (error == 0 && fs_.Model()) fs_.Model()->SyncFile(inode_);
    return error;
  }

  int truncate(std::uint64_t length) override {
    switch (fs_.NextWrite()) {
      case FaultFileSystem::Verdict::Fail: return fs_.WriteError();
      case FaultFileSystem::Verdict::Drop: return 0;
      case FaultFileSystem::Verdict::Tear:
        // A torn truncation without a model changes nothing; with one it goes through like Go and
        // stays an unsynced change for the cut to settle.
        if (!fs_.Model()) return 0;
        [[fallthrough]];
      case FaultFileSystem::Verdict::Go: {
        const int error = inner_->truncate(length);
        if (error == 0 && fs_.Model()) fs_.Model()->Truncate(inode_, length);
        return error;
      }
    }
    return EIO;
  }

 private:
  IoStatus Write(std::uint64_t offset, const void* buffer, std::size_t count) {
    const IoStatus st = inner_->write_at(offset, buffer, count);
    // Only the bytes the inner write took are mirrored into the model.
    if (fs_.Model() && st.bytes > 0) {
      fs_.Model()->Write(inode_, offset, static_cast<const std::uint8_t*>(buffer), st.bytes);
    }
    return st;
  }

  FaultFileSystem& fs_;
  std::unique_ptr<File> inner_;
  PowerCutModel::Inode inode_;
};

}  // namespace

void FaultFileSystem::Reset() {
  // The power-cut model is kept; only faults, counters and the crash flag return to their
  // defaults.
  fail_read_at_ = fail_write_at_ = fail_sync_at_ = crash_at_ = 0;
  fail_writes_from_ = 0;
  fail_write_error_ = EIO;
  failing_error_ = ENOSPC;
  refused_writers_ = 0;
  reads_ = writes_ = syncs_ = 0;
  crashed_ = false;
}

FaultFileSystem::Verdict FaultFileSystem::NextWrite() {
  if (crashed_) return Verdict::Drop;
  ++writes_;
  // The crash is checked first, so a write numbered by both CrashAtWrite and FailWriteAt tears
  // rather than fails; writes after it are not counted.
  if (writes_ == crash_at_) {
    crashed_ = true;
    return Verdict::Tear;
  }
  const bool fails = writes_ == fail_write_at_ || (fail_writes_from_ > 0 && writes_ >= fail_writes_from_);
  return fails ? Verdict::Fail : Verdict::Go;
}

bool FaultFileSystem::NextReadFails() { return ++reads_ == fail_read_at_; }

bool FaultFileSystem::NextSync(int& error) {
  error = 0;
  if (crashed_) return false;  // nothing reaches the disk any more
  if (++syncs_ != fail_sync_at_) return true;
  error = EIO;
  return false;
}

PowerCutModel::Inode FaultFileSystem::Track(const std::string& path) {
  PowerCutModel::Inode inode = power_cut_->Find(path);
  // A negative inode means the model does not know the path; a path the inner file system lacks
  // stays unknown.
  if (inode >= 0 || !inner_.exists(path)) return inode;
  std::vector<std::uint8_t> bytes;
  int error = 0;
  read_whole_file(inner_, path, bytes, error);
  // The file's present bytes are adopted as what the disk durably holds.
  return power_cut_->Adopt(path, std::move(bytes));
}

std::unique_ptr<File> FaultFileSystem::open(const std::string& path, OpenMode mode,
                                            bool write_through, int& error) {
  // The refusal comes before counting, so a refused open uses up no write number.
  if (refused_writers_ != 0 && mode != OpenMode::ReadOnly && mode != OpenMode::ReadBeside) {
    error = refused_writers_;
    return nullptr;
  }
  // Creating (and so emptying) a file is a write of its own.
  const bool creates = mode == OpenMode::CreateTruncate || mode == OpenMode::CreateNew;
  const Verdict v = creates ? NextWrite() : Verdict::Go;
  if (v == Verdict::Fail) {
    error = WriteError();
    return nullptr;
  }
  if (v == Verdict::Drop || (v == Verdict::Tear && !power_cut_)) return OpenAfterCrash(path, error);
  // Tracked before the inner open, so a file that CreateTruncate is about to empty is adopted with
  // its old bytes first.
  PowerCutModel::Inode inode = power_cut_ ? Track(path) : -1;
  auto inner = inner_.open(path, mode, write_through, error);
  if (!inner) return nullptr;
  if (power_cut_ && creates) {
    if (inode < 0) inode = power_cut_->Create(path);
    else power_cut_->Truncate(inode, 0);
  }
  return std::make_unique<FaultFile>(*this, std::move(inner), inode);
}

// After a crash the file is not really created: write into nothing.
std::unique_ptr<File> FaultFileSystem::OpenAfterCrash(const std::string& path, int& error) {
  auto existing = inner_.exists(path) ? inner_.open(path, OpenMode::ReadWrite, false, error) : nullptr;
  // Without an existing file a side file is created so the caller still gets a handle; inode -1
  // keeps it out of the model.
  if (!existing) existing = inner_.open(path + ".lost-after-crash", OpenMode::CreateTruncate, false, error);
  if (!existing) return nullptr;
  return std::make_unique<FaultFile>(*this, std::move(existing), -1);
}

int FaultFileSystem::remove(const std::string& path) {
  const Verdict v = NextWrite();
  if (v == Verdict::Fail) return WriteError();
  if (v == Verdict::Drop || (v == Verdict::Tear && !power_cut_)) return 0;
  // Tracking first lets the model bring the file back if the removal is lost in the cut.
  if (power_cut_) Track(path);
  const int error = inner_.remove(path);
  if (error == 0 && power_cut_) power_cut_->Remove(path);
  return error;
}

int FaultFileSystem::rename(const std::string& from, const std::string& to) {
  const Verdict v = NextWrite();
  if (v == Verdict::Fail) return WriteError();
  if (v == Verdict::Drop || (v == Verdict::Tear && !power_cut_)) return 0;
  if (power_cut_) {
    Track(from);
    Track(to);  // a lost rename brings the replaced file back
  }
  const int error = inner_.rename(from, to);
  if (error == 0 && power_cut_) power_cut_->Rename(from, to);
  return error;
}

int FaultFileSystem::sync_dir(const std::string& path) {
  int error = 0;
  if (!NextSync(error)) return error;
  error = inner_.sync_dir(path);
  if (error == 0 && power_cut_) power_cut_->SyncFolder(path);
  return error;
}

void FaultFileSystem::CutPower(std::uint64_t seed) {
  // Set first, so every later operation is dropped even outside power-cut mode.
  crashed_ = true;
  if (!power_cut_) return;
  for (const std::string& path : power_cut_->KnownPaths()) {
    // Every path the model knows is cleared so that a file the cut loses does not survive; each
    // file the cut returns is then written back, an empty one only created.
    if (inner_.exists(path)) inner_.remove(path);
  }
  for (const auto& [path, bytes] : power_cut_->Cut(seed)) {
    int error = 0;
    auto file = inner_.open(path, OpenMode::CreateTruncate, false, error);
    if (file && !bytes.empty()) file->write_at(0, bytes.data(), bytes.size());
  }
}

}  // namespace pelinor::platform
