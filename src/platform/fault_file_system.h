// A file system that wraps another and injects faults, for tests: it can
// fail the Nth read, write or sync, or "crash" at the Nth write, after which
// nothing reaches the inner file system any more, as if the process had died
// there. Writes, truncations, removals and renames all count as writes, and
// syncs of files and of folders as syncs, across every file opened through
// it.
//
// In power-cut mode it also remembers what has surely reached the disk (see
// power_cut_model.h), and CutPower sets the inner file system to what a disk
// would hold after the power went off: what was synced, and each later
// change kept, lost or torn as a seed decides.
#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>

#include "platform/file_system.h"
#include "platform/power_cut_model.h"

namespace pelinor::platform {

class FaultFileSystem final : public FileSystem {
 public:
  explicit FaultFileSystem(FileSystem& inner) : inner_(inner) {}

  // n counts from 1; 0 switches the fault off. A failed write reports
  // `error` (an errno value).
  void FailReadAt(long n) { fail_read_at_ = n; }
  void FailWriteAt(long n, int error = EIO) {
    fail_write_at_ = n;
    fail_write_error_ = error;
  }
  // Every write from the nth on fails with `error` until this is called
  // with 0: a disk that fills up (ENOSPC) or a file system that turns
  // read-only (EROFS).
  void FailWritesFrom(long n, int error = ENOSPC) {
    fail_writes_from_ = n;
    failing_error_ = error;
  }
  // Opening a file to change or create it is refused with `error` until
  // this is called with 0: a read-only file (EACCES) or file system (EROFS).
  void RefuseWritersWith(int error) { refused_writers_ = error; }
  // A failed sync returns EIO and makes nothing durable.
  void FailSyncAt(long n) { fail_sync_at_ = n; }
  // Outside power-cut mode the crashing write itself is torn: only its first
  // half is written. In power-cut mode it is one more unsynced change.
  void CrashAtWrite(long n) { crash_at_ = n; }
  void Reset();

  // Files that exist in the inner file system when they are first used
  // count as durable. Switch it on before any file is opened.
  void EnablePowerCut() { power_cut_ = std::make_unique<PowerCutModel>(); }
  // Ends the "process" (as a crash) and rewrites every file this file system
  // has seen to the state chosen by seed (PowerCutModel::Cut). Open files
  // must be closed first.
  void CutPower(std::uint64_t seed);

  long reads() const { return reads_; }
  long writes() const { return writes_; }
  long syncs() const { return syncs_; }
  bool crashed() const { return crashed_; }

  std::unique_ptr<File> open(const std::string& path, OpenMode mode, bool write_through,
                             int& error) override;
  bool exists(const std::string& path) override { return inner_.exists(path); }
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int sync_dir(const std::string& path) override;

  // Decisions for one operation; used by the wrapped files.
  enum class Verdict { Go, Fail, Tear, Drop };
  Verdict NextWrite();
  // The error a failed write reports.
  int WriteError() const { return writes_ == fail_write_at_ ? fail_write_error_ : failing_error_; }
  bool NextReadFails();
  // 0, or the error of a sync that is to fail; false after a crash.
  bool NextSync(int& error);
  // The power-cut model, or nullptr outside power-cut mode.
  PowerCutModel* Model() const { return power_cut_.get(); }

 private:
  // The model's inode of path, adopting a file it has not seen yet.
  PowerCutModel::Inode Track(const std::string& path);
  std::unique_ptr<File> OpenAfterCrash(const std::string& path, int& error);

  FileSystem& inner_;
  long fail_read_at_ = 0, fail_write_at_ = 0, fail_sync_at_ = 0, crash_at_ = 0;
  long fail_writes_from_ = 0;
  int fail_write_error_ = EIO, failing_error_ = ENOSPC, refused_writers_ = 0;
  long reads_ = 0, writes_ = 0, syncs_ = 0;
  bool crashed_ = false;
  std::unique_ptr<PowerCutModel> power_cut_;
};

}  // namespace pelinor::platform
