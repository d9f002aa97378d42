// A file system that wraps another and injects faults, for tests: it can
// fail the Nth read or the Nth write, or "crash" at the Nth write, after
// which nothing reaches the inner file system any more, as if the process
// had died there. Writes, truncations, removals and renames all count as
// writes, across every file opened through it.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace pelinor::platform {

class FaultFileSystem final : public FileSystem {
 public:
  explicit FaultFileSystem(FileSystem& inner) : inner_(inner) {}

  // n counts from 1; 0 switches the fault off.
  void FailReadAt(long n) { fail_read_at_ = n; }
  void FailWriteAt(long n) { fail_write_at_ = n; }
  // The crashing write itself is torn: only its first half is written.
  void CrashAtWrite(long n) { crash_at_ = n; }
  void Reset();

  long reads() const { return reads_; }
  long writes() const { return writes_; }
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
  bool NextReadFails();

 private:
  FileSystem& inner_;
  long fail_read_at_ = 0, fail_write_at_ = 0, crash_at_ = 0;
  long reads_ = 0, writes_ = 0;
  bool crashed_ = false;
};

}  // namespace pelinor::platform
