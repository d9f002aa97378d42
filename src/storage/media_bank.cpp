#include "storage/media_bank.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <vector>

#include "storage/esf_format.h"
#include "storage/rollback_journal.h"

namespace pelinor {

bool WriteThroughEnabled = false;
bool JournalEnabled = true;

namespace {

// The failure of a system call on a file, with its cause kept for callers
// that tell the user why.
TBankFailure OsErrorMessage(const char* what, const std::string& name, int error) {
  return {std::string(what) + " \"" + name + "\"; error code - " + std::to_string(error), error, name};
}

}  // namespace

TMediaBank::TMediaBank(platform::FileSystem& fs)
    : fs_(fs), write_through_(WriteThroughEnabled), journal_(JournalEnabled) {}

TMediaBank::~TMediaBank() = default;

void TMediaBank::RequireOpen() const {
  if (!active_) throw EBankError("To perform this operation bank must be opened");
  if (!broken_.Message.empty()) throw EBankError(broken_);
}

void TMediaBank::RequireWritable() const {
  RequireOpen();
  if (read_only_) throw EBankError("Bank is opened in ReadOnly mode");
}

void TMediaBank::OpenFile() {
  if (active_) return;
  int error = 0;
  auto mode = read_only_ ? platform::OpenMode::ReadOnly : platform::OpenMode::ReadWrite;
  file_ = fs_.open(file_name_, mode, SyncEveryWrite(), error);
  if (!file_) throw EBankError(OsErrorMessage("Error opening file", file_name_, error));
  try {
    RecoverAtOpen();
  } catch (...) {
    file_.reset();
    throw;
  }
  std::int64_t size = file_->size();
  if (size < 0) {
    file_.reset();
    throw EBankError(OsErrorMessage("Error opening file", file_name_, static_cast<int>(-size)));
  }
  // Positions in the file are 32 bits wide: a larger file is none of ours,
  // and cutting its size to 32 bits would make it look small.
  if (static_cast<std::uint64_t>(size) > esf::kMaxFileSize) {
    file_.reset();
    throw EBankError(TBankFailure{"The file \"" + file_name_ + "\" is " + std::to_string(size) +
                                      " bytes long, more than the " + std::to_string(esf::kMaxFileSize) +
                                      " bytes a base can have",
                                  EFBIG, file_name_});
  }
  real_size_ = static_cast<std::uint64_t>(size);
  file_size_ = overlaid_ ? overlay_length_ : real_size_;
  view_ = file_->map_for_reading(esf::kMaxFileSize);
  active_ = true;
}

// A journal beside the base means the last change did not finish: undo it
// before anything reads the file. A reader never writes: it sees the base
// as the undoing will leave it, the old bytes laid over the file in memory.
void TMediaBank::RecoverAtOpen() {
  overlay_.clear();
  overlaid_ = false;
  set_aside_.clear();
  if (!read_only_) {
    recovery_ = RecoverInterruptedCommit(fs_, file_name_, *file_, &set_aside_);
    return;
  }
  TJournal journal;
  recovery_ = InspectInterruptedCommit(fs_, file_name_, *file_, journal);
  if (recovery_ != TRecovery::RolledBack) return;
  for (auto& range : journal.Ranges) {
    if (!range.OldBytes.empty()) overlay_.emplace(range.Offset, std::move(range.OldBytes));
  }
  overlay_length_ = journal.OldLength;
  overlaid_ = true;
}

void TMediaBank::CreateNewFile() {
  if (active_) throw EBankError("This operation can't be performed with opened bank");
  int error = 0;
  file_ = fs_.open(file_name_, platform::OpenMode::CreateTruncate, SyncEveryWrite(), error);
  if (!file_) throw EBankError(OsErrorMessage("Error creating file", file_name_, error));
  // A journal of an earlier file of this name must not touch the new one.
  if (fs_.exists(JournalPath(file_name_))) fs_.remove(JournalPath(file_name_));
  // With write-through the new name must last too, or a power cut could
  // take the whole base with it however durable its commits were.
  if (write_through_ && (error = fs_.sync_dir(file_name_)) != 0) {
    file_.reset();
    throw EBankError(OsErrorMessage("Error creating file", file_name_, error));
  }
  file_size_ = real_size_ = 0;
  view_ = file_->map_for_reading(esf::kMaxFileSize);
  active_ = true;
}

void TMediaBank::CloseFile() {
  view_ = nullptr;
  file_.reset();
  active_ = false;
  pending_.clear();
  overlay_.clear();
  overlaid_ = false;
  batch_depth_ = 0;
  broken_ = {};
}

void TMediaBank::ReadAt(std::uint32_t offset, void* buffer, std::uint32_t count) {
  RequireOpen();
  const std::uint64_t end = std::uint64_t{offset} + count;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t from_disk = count;
  if (!pending_.empty() || overlaid_) {
    if (end > file_size_)
      throw EBankError("Short read at offset " + std::to_string(offset) + ": the file ends at " +
                       std::to_string(file_size_));
    std::memset(out, 0, count);
    from_disk = offset >= real_size_ ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(end, real_size_) - offset);
  }
  if (from_disk > 0 && view_ != nullptr && offset + std::uint64_t{from_disk} <= real_size_) {
    std::memcpy(out, view_ + offset, from_disk);
  } else if (from_disk > 0) {
    platform::IoStatus st = file_->read_at(offset, out, from_disk);
    if (st.bytes != from_disk) {
      throw EBankError("Short read at offset " + std::to_string(offset) + ": " +
                       std::to_string(st.bytes) + " of " + std::to_string(from_disk) + " bytes" +
                       (st.error ? "; error code - " + std::to_string(st.error) : ""));
    }
  }
  LayOver(overlay_, offset, count, out);
  // Writes not yet in the file are seen on top of it.
  LayOver(pending_, offset, count, out);
}

// Copies the parts of the ranges that fall inside [offset, offset + count)
// over out.
void TMediaBank::LayOver(const TRanges& ranges, std::uint32_t offset, std::uint32_t count, std::uint8_t* out) {
  if (ranges.empty()) return;
  const std::uint64_t end = std::uint64_t{offset} + count;
  auto it = ranges.upper_bound(offset);
  if (it != ranges.begin()) --it;
  for (; it != ranges.end() && it->first < end; ++it) {
    const std::uint64_t begin = std::max<std::uint64_t>(it->first, offset);
    const std::uint64_t stop = std::min<std::uint64_t>(it->first + it->second.size(), end);
    if (begin < stop)
      std::memcpy(out + (begin - offset), it->second.data() + (begin - it->first), stop - begin);
  }
}

void TMediaBank::WriteAt(std::uint32_t offset, const void* buffer, std::uint32_t count) {
  RequireWritable();
  if (offset + static_cast<std::uint64_t>(count) > esf::kMaxFileSize)
    throw EESFError(TBankFailure{"The file would grow beyond 2 GiB", EFBIG, file_name_});
  if (count == 0) return;
  TWriteBatch batch(*this);  // a lone write is a batch of its own
  AddPending(offset, static_cast<const std::uint8_t*>(buffer), count);
  batch.Done();
}

// Keeps the pending ranges disjoint: a write inside one range changes it in
// place, a write that overlaps ranges merges with them, a write that
// continues a range where no other begins grows it (record after record
// appended to the file is one range, grown as a vector grows), any other
// write is a range of its own.
void TMediaBank::AddPending(std::uint32_t offset, const std::uint8_t* data, std::uint32_t count) {
  const std::uint64_t end = std::uint64_t{offset} + count;
  file_size_ = std::max<std::uint64_t>(file_size_, end);
  auto first = pending_.upper_bound(offset);
  if (first != pending_.begin()) {
    auto prev = std::prev(first);
    const std::uint64_t prev_end = prev->first + prev->second.size();
    if (prev_end >= end) {  // inside one range
      std::memcpy(prev->second.data() + (offset - prev->first), data, count);
      return;
    }
    if (prev_end == offset && (first == pending_.end() || first->first >= end)) {
      prev->second.insert(prev->second.end(), data, data + count);
      return;
    }
    if (prev_end > offset) first = prev;
  }
  auto last = first;
  std::uint64_t begin = offset;
  std::uint64_t stop = end;
  while (last != pending_.end() && last->first < end) {
    begin = std::min<std::uint64_t>(begin, last->first);
    stop = std::max<std::uint64_t>(stop, last->first + last->second.size());
    ++last;
  }
  if (first == last) {
    pending_.emplace(offset, std::vector<std::uint8_t>(data, data + count));
    return;
  }
  std::vector<std::uint8_t> merged(stop - begin);
  for (auto it = first; it != last; ++it)
    std::memcpy(merged.data() + (it->first - begin), it->second.data(), it->second.size());
  std::memcpy(merged.data() + (offset - begin), data, count);
  pending_.erase(first, last);
  pending_.emplace(static_cast<std::uint32_t>(begin), std::move(merged));
}

void TMediaBank::BeginWriteBatch() { ++batch_depth_; }

void TMediaBank::EndWriteBatch(bool ok) {
  if (batch_depth_ == 0 || --batch_depth_ > 0) return;
  if (pending_.empty()) return;
  if (!ok) {
    // The operation broke off half-way: none of it may reach the file.
    FailBatch({"The change of the base was abandoned", 0, file_name_});
    return;
  }
  Flush();
}

void TMediaBank::FailBatch(const TBankFailure& why) {
  pending_.clear();
  file_size_ = real_size_;
  broken_ = why;
}

// The file goes back to its last committed state: a change that the
// journal still records (its undo or the journal's removal failed) is
// undone as at opening. Nothing of the failed change is pending any more.
// When even this fails the bank stays broken, with the new failure; a
// failure that names no system error of its own keeps the first one's
// (a disk that is still full).
void TMediaBank::ReturnFileToLastCommit() {
  if (broken_.Message.empty()) return;
  if (batch_depth_ > 0) RaiseBroken();
  pending_.clear();
  const TBankFailure was = broken_;
  broken_ = {};
  try {
    RecoverAtOpen();
    const std::int64_t size = file_->size();
    if (size < 0) throw EBankError(OsErrorMessage("Error reading file", file_name_, static_cast<int>(-size)));
    file_size_ = real_size_ = static_cast<std::uint64_t>(size);
  } catch (const EBankError& e) {
    FailBatch({e.what(), e.OsError() != 0 ? e.OsError() : was.OsError,
               e.FileName().empty() ? was.File : e.FileName()});
    RaiseBroken();
  }
}

// The pending writes as runs: neighbouring ranges become one write.
TMediaBank::TRuns TMediaBank::TakeRuns() {
  TRuns runs;
  for (auto& [offset, bytes] : pending_) {
    if (!runs.empty() && runs.back().first + runs.back().second.size() == offset) {
      runs.back().second.insert(runs.back().second.end(), bytes.begin(), bytes.end());
    } else {
      runs.emplace_back(offset, std::move(bytes));
    }
  }
  pending_.clear();
  return runs;
}

// Journal first, then the base, then the journal goes. With write-through
// each step is durable before the next begins: the journal and its name
// before the base changes, the base before the journal's removal, and the
// removal before the change is reported done.
void TMediaBank::Flush() {
  assert(Cache().GetDepth() == 0 && "the file is written only when no transaction is open");
  assert(ChangeKeepsFileSound() && "a change would break a file that kept its format's invariants");
  // Another program may have renamed a file over the base's name, or
  // removed it, while this one held it: what is written then is lost.
  if (!file_->is_at(file_name_)) {
    FailBatch({"The base file \"" + file_name_ + "\" was replaced or removed by another program",
               platform::kErrFileReplaced, file_name_});
    throw EBankError(broken_);
  }
  if (!journal_) return FlushWithoutJournal();
  const auto runs = TakeRuns();
  const TJournal journal = JournalOf(runs);
  auto journal_file = WriteJournal(journal);
  for (const auto& [offset, bytes] : runs) {
    platform::IoStatus st = file_->write_at(offset, bytes.data(), bytes.size());
    if (st.bytes != bytes.size()) UndoBatch(journal, st.error ? st.error : EIO);
  }
  if (write_through_) {
    if (const int error = file_->sync()) UndoBatch(journal, error);
  }
  FinishJournal(*journal_file);
  real_size_ = file_size_;
}

// Files up to this size are checked whole before each change is written in
// debug builds; larger ones would make the tests too slow to run.
constexpr std::uint64_t kSoundnessCheckLimit = 64 * 1024;

// Whether the pending change keeps a sound file sound: the file as it is
// on disk against the same file with the change laid over it, both read
// before anything is written (so a test's file system that drops writes
// after a simulated crash, or a file damaged on purpose, proves nothing
// either way).
bool TMediaBank::ChangeKeepsFileSound() {
  if (pending_.empty() || file_size_ > kSoundnessCheckLimit) return true;
  std::vector<std::uint8_t> before(real_size_), after(file_size_);
  try {
    if (file_->read_at(0, before.data(), before.size()).bytes != before.size()) return true;
    ReadAt(0, after.data(), static_cast<std::uint32_t>(after.size()));
  } catch (const EBankError&) {
    return true;
  }
  return !ImageIsSound(before) || ImageIsSound(after);
}

// The old bytes of every range the runs overwrite.
TJournal TMediaBank::JournalOf(const TRuns& runs) {
  TJournal journal;
  journal.OldLength = real_size_;
  journal.NewLength = file_size_;
  for (const auto& [offset, bytes] : runs) {
    TJournalRange range;
    range.Offset = offset;
    if (offset < real_size_) {
      const std::size_t inside = std::min<std::uint64_t>(bytes.size(), real_size_ - offset);
      range.NewBytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(inside));
      range.OldBytes.resize(inside);
      platform::IoStatus st = file_->read_at(offset, range.OldBytes.data(), range.OldBytes.size());
      if (st.bytes != range.OldBytes.size()) {
        FailBatch(OsErrorMessage("The change could not be written; reading file", file_name_, st.error));
        throw EBankError(broken_);
      }
    }
    journal.Ranges.push_back(std::move(range));
  }
  return journal;
}

// Writes the journal beside the base and returns it still open; on failure
// the base is untouched and the batch fails.
std::unique_ptr<platform::File> TMediaBank::WriteJournal(const TJournal& journal) {
  const std::string journal_path = JournalPath(file_name_);
  int error = 0;
  auto file = platform::create_own_file(fs_, journal_path, error);
  if (file) {
    const std::vector<std::uint8_t> bytes = EncodeJournal(journal);
    platform::IoStatus st = file->write_at(0, bytes.data(), bytes.size());
    error = st.bytes == bytes.size() ? 0 : (st.error ? st.error : EIO);
    if (error == 0 && write_through_) error = file->sync();
    if (error == 0 && write_through_) error = fs_.sync_dir(journal_path);
  }
  if (!file || error) {
    file.reset();
    fs_.remove(journal_path);  // unfinished: the base is untouched
    FailBatch(OsErrorMessage("The change could not be written; journal", journal_path, error));
    throw EBankError(broken_);
  }
  return file;
}

// The base could not take the whole change: the old bytes go back now; if
// even that fails, the journal stays and the next opening puts them back.
void TMediaBank::UndoBatch(const TJournal& journal, int error) {
  if (ApplyJournal(journal, *file_) == 0) fs_.remove(JournalPath(file_name_));
  FailBatch(OsErrorMessage("The change could not be written; file", file_name_, error));
  throw EBankError(broken_);
}

void TMediaBank::FlushWithoutJournal() {
  for (const auto& [offset, bytes] : TakeRuns()) {
    platform::IoStatus st = file_->write_at(offset, bytes.data(), bytes.size());
    if (st.bytes != bytes.size()) {
      FailBatch(OsErrorMessage("The change could not be written; file", file_name_, st.error ? st.error : EIO));
      throw EBankError(broken_);
    }
  }
  real_size_ = file_size_;
}

// The change is in the base: the journal must go, or the next opening
// would undo it; with write-through its removal must be durable too. The
// fallback is emptying the journal through the handle still open, which
// holds even when the removal is lost: an empty journal is torn.
void TMediaBank::FinishJournal(platform::File& journal_file) {
  const std::string journal_path = JournalPath(file_name_);
  int error = fs_.remove(journal_path);
  if (error == 0 && (!write_through_ || (error = fs_.sync_dir(journal_path)) == 0)) return;
  const int emptied = journal_file.truncate(0);
  if (emptied == 0 && (!write_through_ || journal_file.sync() == 0)) return;
  real_size_ = file_size_;
  broken_ = {"The journal \"" + journal_path + "\" could not be removed", emptied != 0 ? emptied : error,
             journal_path};
  throw EBankError(broken_);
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
