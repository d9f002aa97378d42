#include "logic/backup_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/thread_priority.h"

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

std::uint64_t CopyBesideOpeningFrom = 8 << 20;

TStagedBackup::TStagedBackup(platform::FileSystem& fs, std::string backup_name)
    : fs_(fs), name_(std::move(backup_name)), staging_(name_ + ".part") {}

TStagedBackup::~TStagedBackup() { Cancel(); }

TStagedBackup::TResult TStagedBackup::Take(const std::string& base) {
  int error = 0;
  copy_ = platform::create_own_file(fs_, staging_, error);
  if (!copy_) return kFailed;
  staged_ = true;
  source_ = fs_.open(base, platform::OpenMode::ReadBeside, false, error);
  if (!source_) return kFailed;
  const std::int64_t size = source_->size();
  if (size < 0) return kFailed;
  if (size == 0) return kEmpty;
  total_ = static_cast<std::uint64_t>(size);
  taken_ = true;
  if (source_->clone_to(*copy_) == 0) {
    copy_->start_sync();
    copy_ended_ = true;
    return kTaken;
  }
  if (total_ < CopyBesideOpeningFrom) {
    // The disk writes the copy while the opening goes on; it is durable
    // once published.
    const platform::IoStatus copied = source_->copy_to(*copy_, 0, total_);
    copy_ended_ = true;
    taken_ = copied.error == 0 && copied.bytes == total_;
    if (taken_) copy_->start_sync();
    return taken_ ? kTaken : kFailed;
  }
  worker_ = std::thread([this] { Copy(); });
  return kTaken;
}

// Copies in steps, so that a cancel is heard soon and the owner can show
// how far the copy has come; inside the kernel where it can. The thread
// yields the processor to the opening, which the user waits for: the copy
// is only waited for at the first change.
void TStagedBackup::Copy() {
  constexpr std::uint64_t kStep = 4 << 20;
  constexpr int kBackground = 10;  // every thread of normal priority runs first
  platform::set_this_thread_nice(kBackground);
  int error = 0;
  for (std::uint64_t at = 0; at < total_ && error == 0; at += kStep) {
    if (cancel_) {
      error = ECANCELED;
      break;
    }
    const std::uint64_t want = std::min(kStep, total_ - at);
    const platform::IoStatus copied = source_->copy_to(*copy_, at, want);
    if (copied.bytes != want) error = copied.error != 0 ? copied.error : EIO;
    done_ = at + copied.bytes;
  }
  if (error == 0 && cancel_) error = ECANCELED;
  if (error == 0) error = copy_->sync();
  const std::lock_guard<std::mutex> lock(mutex_);
  copy_error_ = error;
  copy_ended_ = true;
  ended_.notify_all();
}

bool TStagedBackup::Wait(const TProgress& progress) {
  if (!taken_) return false;
  if (worker_.joinable()) {
    bool shown = false;  // a wait too short to tell shows nothing
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ended_.wait_for(lock, std::chrono::milliseconds(100), [this] { return copy_ended_; })) {
      if (!progress) continue;
      lock.unlock();
      progress(done_, total_);
      shown = true;
      lock.lock();
    }
    lock.unlock();
    worker_.join();
    if (shown) progress(total_, total_);
  }
  if (copy_error_ != 0) taken_ = false;
  return taken_;
}

bool TStagedBackup::ReadsFileAt(const std::string& base) {
  return source_ != nullptr && source_->is_at(base);
}

bool TStagedBackup::Publish() {
  if (!Wait() || copy_->sync() != 0) return false;
  copy_.reset();
  source_.reset();
  if (fs_.exists(name_)) {
    int error = 0;
    if (!fs_.open(name_, platform::OpenMode::ReadWrite, false, error)) return false;
  }
  if (fs_.rename(staging_, name_) != 0) return false;
  staged_ = taken_ = false;
  fs_.sync_dir(name_);
  return true;
}

void TStagedBackup::Cancel() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  copy_.reset();
  source_.reset();
  if (staged_) fs_.remove(staging_);
  staged_ = taken_ = false;
}

}  // namespace pelinor
