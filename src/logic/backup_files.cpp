#include "logic/backup_files.h"

#include <cerrno>
#include <cstdio>

#include "platform/file_copy.h"

namespace pelinor {
namespace {

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

}  // namespace

std::string FormatBackupDay(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  return TwoDigits(p.day) + "-" + TwoDigits(p.month) + "-" + TwoDigits(p.year);
}

std::string FormatBackupStamp(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  return FormatBackupDay(time) + " " + TwoDigits(p.hour) + "-" + TwoDigits(p.minute) + "-" +
         TwoDigits(p.second);
}

std::string OpeningBackupName(const std::string& file_name, bool store_all,
                              platform::TDateTime time) {
  return store_all ? file_name + ".bak." + FormatBackupStamp(time) : file_name + ".bak.alone";
}

TStagedBackup::TStagedBackup(platform::FileSystem& fs, std::string backup_name)
    : fs_(fs), name_(std::move(backup_name)), staging_(name_ + ".part") {}

TStagedBackup::~TStagedBackup() {
  copy_.reset();
  if (staged_) fs_.remove(staging_);
}

TStagedBackup::TResult TStagedBackup::Take(const std::string& base) {
  int error = 0;
  copy_ = platform::create_own_file(fs_, staging_, error);
  if (!copy_) return kFailed;
  staged_ = true;
  std::uint64_t length = 0;
  if (platform::copy_file_into(fs_, base, *copy_, length) != 0) return kFailed;
  if (length == 0) return kEmpty;
  copy_->start_sync();
  taken_ = true;
  return kTaken;
}

bool TStagedBackup::Publish() {
  if (!taken_ || copy_->sync() != 0) return false;
  copy_.reset();
  if (fs_.exists(name_)) {
    int error = 0;
    if (!fs_.open(name_, platform::OpenMode::ReadWrite, false, error)) return false;
  }
  if (fs_.rename(staging_, name_) != 0) return false;
  staged_ = taken_ = false;
  fs_.sync_dir(name_);
  return true;
}

}  // namespace pelinor
