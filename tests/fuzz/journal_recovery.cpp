/*
 * Checks the opening's recovery against a fuzzed rollback journal. The input must encode back to
 * itself if it decodes. It is then stored beside a 4096-byte base of a known pattern, in a memory
 * file system whose base file records the furthest byte written. RecoverInterruptedCommit then
 * runs once, and its outcome is judged by whether the journal decoded and fits the base. A fitting
 * journal must be rolled back within its old length to exactly its old bytes. Any other journal
 * must leave the base unwritten.
 */
#include "journal_recovery.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/memory_file_system.h"
#include "storage/errors.h"
#include "storage/rollback_journal.h"

namespace pelinor::fuzz {
namespace {

constexpr const char* kBase = "/fuzz/base.esf";
constexpr std::size_t kBaseLength = 4096;

std::vector<std::uint8_t> OriginalBase() {
  std::vector<std::uint8_t> bytes(kBaseLength);
  // Byte i is (i * 31 + 7) mod 256, e.g. 7 at 0 and 38 at 1. The seed writer rebuilds the same
  // pattern, so its journals can fit this base.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return bytes;
}

// A memory file system that remembers how far the writes to the base reached.
class WatchedFileSystem final : public platform::FileSystem {
 public:
  // Holds the furthest end of any non-empty write to the base, and stays 0 while nothing is
  // written. Only files opened at kBase are wrapped, so writes to the journal or its set-aside
  // copy do not count.
  std::uint64_t write_end = 0;
  platform::MemoryFileSystem memory;

  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode, bool write_through,
                                       int& error) override {
    auto inner = memory.open(path, mode, write_through, error);
    if (!inner || path != kBase) return inner;
    return std::make_unique<Watched>(std::move(inner), write_end);
  }
  bool exists(const std::string& path) override { return memory.exists(path); }
  int remove(const std::string& path) override { return memory.remove(path); }
  int rename(const std::string& from, const std::string& to) override { return memory.rename(from, to); }
  int sync_dir(const std::string& path) override { return memory.sync_dir(path); }

 private:
  class Watched final : public platform::File {
   public:
    // end refers to the owning file system's write_end, so that file system must outlive this
    // file.
    Watched(std::unique_ptr<platform::File> inner, std::uint64_t& end) : inner_(std::move(inner)), end_(end) {}
    platform::IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) override {
      return inner_->read_at(offset, buffer, count);
    }
    platform::IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) override {
      // A 40-byte write at offset 100 raises the end to at least 140. An empty write leaves it
      // alone.
      if (count > 0) end_ = std::max(end_, offset + count);
      return inner_->write_at(offset, buffer, count);
    }
    std::int64_t size() override { return inner_->size(); }
    bool is_at(const std::string& path) override { return inner_->is_at(path); }
    int sync() override { return inner_->sync(); }
    int truncate(std::uint64_t length) override { return inner_->truncate(length); }

   private:
    std::unique_ptr<platform::File> inner_;
    std::uint64_t& end_;
  };
};

// The base as the journal's old bytes and old length make it.
std::vector<std::uint8_t> RolledBack(std::vector<std::uint8_t> base, const TJournal& journal) {
  for (const TJournalRange& r : journal.Ranges) {
    // A range with no old bytes restores nothing, and only the resize below puts back the old
    // length.
    if (r.OldBytes.empty()) continue;
    std::copy(r.OldBytes.begin(), r.OldBytes.end(), base.begin() + r.Offset);
  }
  base.resize(journal.OldLength);
  return base;
}

// Whether the interrupted change can have left the base as it is: a length
// between the journal's two, each overwritten byte old or new.
bool Fits(const std::vector<std::uint8_t>& base, const TJournal& journal) {
  if (base.size() < journal.OldLength || base.size() > journal.NewLength) return false;
  for (const TJournalRange& r : journal.Ranges) {
    for (std::size_t i = 0; i < r.OldBytes.size(); ++i) {
      const std::uint8_t present = base[r.Offset + i];
      if (present != r.OldBytes[i] && present != r.NewBytes[i]) return false;
    }
  }
  return true;
}

}  // namespace

std::string RecoverWithJournal(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> input(data, data + size);
  TJournal journal;
  const bool decoded = DecodeJournal(input, journal);
  if (decoded && EncodeJournal(journal) != input) return "an accepted journal does not encode back to its bytes";

  WatchedFileSystem fs;
  const std::vector<std::uint8_t> original = OriginalBase();
  fs.memory.bytes(kBase) = original;
  fs.memory.bytes(JournalPath(kBase)) = input;
  TRecovery recovery = TRecovery::None;
  try {
    recovery = RecoverInterruptedCommit(fs, kBase);
  } catch (const EBankError& e) {
    return std::string("the recovery of a base in memory failed: ") + e.what();
  }
  if (fs.exists(JournalPath(kBase))) return "the journal is still there";
  const std::vector<std::uint8_t>& after = fs.memory.bytes(kBase);
  // A journal of the layout before is kept unapplied like one that does not fit.
  const bool older = !decoded && input.size() >= 8 && std::memcmp(input.data(), "PELJRNL1", 8) == 0;
  // Fits is reached only for a decoded journal, because of the short-circuit. Whether the input
  // did not decode or does not fit, the base must not be touched at all, not even rewritten with
  // the same bytes.
  if (!decoded || !Fits(original, journal)) {
    const bool kept = decoded || older;
    if (recovery != (kept ? TRecovery::SetAside : TRecovery::Discarded))
      return "a torn journal was not discarded, or one that does not fit not set aside";
    if (after != original || fs.write_end != 0) return "a journal not applied changed the base";
    if (kept && fs.memory.bytes(JournalPath(kBase) + ".unmatched") != input)
      return "the journal set aside is not kept as it was";
    return {};
  }
  if (recovery != TRecovery::RolledBack) return "a complete journal was not rolled back";
  // write_end only grows, so a write beyond the old length fails here even if a later truncate cut
  // it away.
  if (fs.write_end > journal.OldLength) return "the recovery wrote past the old length";
  if (after != RolledBack(original, journal)) return "the rolled-back base differs from the journal's old bytes";
  return {};
}

}  // namespace pelinor::fuzz
