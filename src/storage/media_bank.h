// TMediaBank: a bank that lives in one operating-system file, with the
// positioned transfer primitives the table managers and record I/O use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/rollback_journal.h"
#include "storage/ves_bank.h"

namespace pelinor {

// When on at the moment a bank object is made, its file is opened with
// write-through (every write reaches the disk before it returns). Off by
// default; the program sets it from its "ESFWriteThrough" option through
// SetWriteSafety (objectstore/write_safety.h).
extern bool WriteThroughEnabled;
// When off at the moment a bank object is made, its changes go to the file
// without a rollback journal: faster, but a crash in the middle of a commit
// can leave a damaged base. On by default; the benchmarks compare both.
extern bool JournalEnabled;

// Every change reaches the file as one journaled batch (see
// rollback_journal.h): writes made while a batch is open are kept in memory,
// where reads see them, and written when the outermost batch ends. A batch
// that fails to reach the file leaves the file as it was before the batch,
// and the bank refuses further work (Broken) until it has gone back to the
// file's last committed state (TESFBank::ReturnToLastCommit), since what it
// holds in memory no longer matches the file.
class TMediaBank : public TVesBank {
 public:
  explicit TMediaBank(platform::FileSystem& fs);
  ~TMediaBank() override;

  // Each raises EBankError on a closed bank, on a write to a read-only bank,
  // and on a transfer that moved fewer bytes than asked.
  void ReadAt(std::uint32_t offset, void* buffer, std::uint32_t count);
  void WriteAt(std::uint32_t offset, const void* buffer, std::uint32_t count);
  std::uint32_t ReadDWordAt(std::uint32_t offset);
  void WriteDWordAt(std::uint32_t offset, std::uint32_t value);
  std::uint32_t GetFileSize();

  bool WriteThrough() const { return write_through_; }
  platform::FileSystem& FileSystem() { return fs_; }

  void BeginWriteBatch() override;
  void EndWriteBatch(bool ok) override;
  // Why the bank refuses to work, or empty.
  const std::string& Broken() const { return broken_.Message; }
  // What the opening found of an interrupted change. A reader leaves the
  // file as it is and reads it as the undoing would leave it; a journal
  // that did not fit the base was set aside under SetAsideJournal() (a
  // reader only reports it).
  TRecovery Recovery() const { return recovery_; }
  const std::string& SetAsideJournal() const { return set_aside_; }

 protected:
  // Whether a whole file image keeps the invariants of its format; a bank
  // that can tell overrides it. Debug builds ask before each change is
  // written (the asserts compile away in release builds).
  virtual bool ImageIsSound(std::span<const std::uint8_t>) { return true; }

  void OpenFile();
  void CreateNewFile();
  void CloseFile();
  void RequireOpen() const;
  void RequireWritable() const;
  // Marks the bank broken: the pending writes are dropped, further work refused.
  void FailBatch(const TBankFailure& why);
  // Brings a broken bank's file back to its last committed state and ends
  // the refusal; raises (and stays broken) when that fails or a batch is open.
  void ReturnFileToLastCommit();
  // The failure that broke the bank, and raising it.
  const TBankFailure& Failure() const { return broken_; }
  [[noreturn]] void RaiseBroken() const { throw EBankError(broken_); }

 private:
  using TRuns = std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>;
  using TRanges = std::map<std::uint32_t, std::vector<std::uint8_t>>;  // disjoint

  static void LayOver(const TRanges& ranges, std::uint32_t offset, std::uint32_t count, std::uint8_t* out);
  void AddPending(std::uint32_t offset, const std::uint8_t* data, std::uint32_t count);
  TRuns TakeRuns();
  void Flush();
  TJournal JournalOf(const TRuns& runs);
  std::unique_ptr<platform::File> WriteJournal(const TJournal& journal);
  [[noreturn]] void UndoBatch(const TJournal& journal, int error);
  void FlushWithoutJournal();
  bool ChangeKeepsFileSound();
  void FinishJournal(platform::File& journal_file);
  void RecoverAtOpen();
  // Write-through without the journal makes every write reach the disk
  // before it returns; with the journal, the journal and then the base are
  // flushed once per change instead, which is as safe and far cheaper.
  bool SyncEveryWrite() const { return write_through_ && !journal_; }

  platform::FileSystem& fs_;
  std::unique_ptr<platform::File> file_;
  // The file mapped for reading when the file system can map it: reads of
  // bytes already on disk are then copies from memory, not system calls.
  const std::uint8_t* view_ = nullptr;
  bool write_through_;
  bool journal_;
  // Length of the file as the engine sees it, pending writes included.
  std::uint64_t file_size_ = 0;
  // Length of the file on disk. This process is its only writer.
  std::uint64_t real_size_ = 0;
  int batch_depth_ = 0;
  TRanges pending_;
  // A reader's view of an interrupted change undone: the old bytes, and
  // the old length as the file's length.
  TRanges overlay_;
  bool overlaid_ = false;
  std::uint64_t overlay_length_ = 0;
  TRecovery recovery_ = TRecovery::None;
  std::string set_aside_;
  TBankFailure broken_;  // empty Message = not broken
};

}  // namespace pelinor
