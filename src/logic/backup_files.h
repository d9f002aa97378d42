// File helpers of the backups, over the platform's FileSystem interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
// is made before the base is opened and takes the backup's name only once
// the opening has succeeded, so a wrong password leaves an earlier backup
// as it was. The disk writes the copy while the opening goes on; it is
// durable before it is published. A staged copy that is not published is
// removed.
class TStagedBackup {
 public:
  enum TResult { kTaken, kEmpty, kFailed };

  TStagedBackup(platform::FileSystem& fs, std::string backup_name);
  ~TStagedBackup();
  TStagedBackup(const TStagedBackup&) = delete;
  TStagedBackup& operator=(const TStagedBackup&) = delete;

  // Copies the base (an empty file is no base and is not copied).
  TResult Take(const std::string& base);
  bool Taken() const { return taken_; }
  // Gives the copy the backup's name; false when that fails. A backup file
  // that another program holds is not replaced under it.
  bool Publish();

 private:
  platform::FileSystem& fs_;
  std::string name_;
  std::string staging_;
  std::unique_ptr<platform::File> copy_;  // the staging file, open while it is written
  bool staged_ = false;                  // the staging file exists
  bool taken_ = false;                   // and holds the whole base
};

}  // namespace pelinor
