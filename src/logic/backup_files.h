// File helpers of the backups, over the platform's FileSystem interface.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/date_time.h"
#include "platform/file_system.h"

namespace pelinor {

// "dd-mm-yy hh-nn-ss" (with one blank), and "dd-mm-yy".
std::string FormatBackupStamp(platform::TDateTime time);
std::string FormatBackupDay(platform::TDateTime time);

// The backup taken at opening: file + ".bak." + stamp when every opening
// keeps its own copy, else file + ".bak.alone".
std::string OpeningBackupName(const std::string& file_name, bool store_all,
                              platform::TDateTime time);

// The backup taken at opening, staged beside its name (+ ".part"): the copy
// is begun before the base is opened and takes the backup's name only once
// the opening has succeeded, so a wrong password leaves an earlier backup
// as it was. Where the file system has reflinks the copy is whole at once;
// elsewhere a worker thread copies the base while it is opened and read,
// through a reader beside the engine's own writer, and makes the copy
// durable. Publishing waits for the copy. A staged copy that is not
// published is removed; a copy still running then is cancelled first.
//
// Nothing may write the base while the copy runs: whoever owns this object
// waits for it (Wait or Publish) before the first change of the base, and
// ends it before the base is closed (the engine's lock keeps other
// programs out only as long as the base is open).
// Bases shorter than this are copied at once, before the opening goes on
// (a few milliseconds); longer ones by a worker thread beside it.
extern std::uint64_t CopyBesideOpeningFrom;

class TStagedBackup {
 public:
  enum TResult { kTaken, kEmpty, kFailed };
  // Called now and then while a copy is awaited: bytes copied, bytes to copy.
  using TProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

  TStagedBackup(platform::FileSystem& fs, std::string backup_name);
  ~TStagedBackup();
  TStagedBackup(const TStagedBackup&) = delete;
  TStagedBackup& operator=(const TStagedBackup&) = delete;

  // Begins the copy of the base (an empty file is no base and is not
  // copied). kTaken: whole already, or being copied.
  TResult Take(const std::string& base);
  bool Taken() const { return taken_; }
  const std::string& Name() const { return name_; }
  // Whether the copy is still being made.
  bool Copying() const { return worker_.joinable(); }
  // Waits until the copy is whole and durable; false when it failed.
  bool Wait(const TProgress& progress = {});
  // Whether the copy reads the file the name leads to now.
  bool ReadsFileAt(const std::string& base);
  // Gives the copy the backup's name once it is whole and durable; false
  // when that fails. A backup file that another program holds is not
  // replaced under it.
  bool Publish();
  // Stops a running copy and removes it; the earlier backup stays.
  void Cancel();

 private:
  void Copy();  // on the worker thread

  platform::FileSystem& fs_;
  std::string name_;
  std::string staging_;
  // Used by the worker while it runs, by the owner only once it has ended.
  std::unique_ptr<platform::File> source_;
  std::unique_ptr<platform::File> copy_;  // the staging file, open while it is written
  std::uint64_t total_ = 0;
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  bool copy_ended_ = false;  // guarded by mutex_
  int copy_error_ = 0;       // guarded by mutex_
  std::thread worker_;
  bool staged_ = false;  // the staging file exists
  bool taken_ = false;   // and holds, or is getting, the whole base
};

}  // namespace pelinor
