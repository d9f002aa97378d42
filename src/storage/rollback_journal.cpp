/*
 * Writes, reads and checks the rollback journal kept beside a base, and finishes an interrupted
 * commit from it. EncodeJournal and DecodeJournal turn a TJournal into the checksummed byte layout
 * and back. JournalFits compares the decoded ranges with the base's present bytes and length, and
 * ApplyJournal writes the old bytes back and cuts the file. InspectInterruptedCommit picks an
 * outcome without changing anything; RecoverInterruptedCommit acts on it by rolling back and
 * removing the journal, removing a torn one, or renaming an unfitting one aside, then syncs the
 * directory.
 */
#include "storage/rollback_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/errors.h"
#include "storage/esf_format.h"

namespace pelinor {
namespace {

constexpr char kMagic[8] = {'P', 'E', 'L', 'J', 'R', 'N', 'L', '2'};
// Magic, old length, new length and range count make 28 bytes, so the first range starts at offset
// 28.
constexpr std::size_t kFixedSize = 8 + 8 + 8 + 4;
// A range header is its offset and its length, four bytes each.
constexpr std::size_t kRangeHeaderSize = 8;
constexpr std::size_t kChecksumSize = 8;

std::uint64_t Fnv1a(const std::uint8_t* p, std::size_t n) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // FNV-1a 64: each byte is XORed in, then the hash is multiplied by the prime, wrapping modulo
  // 2^64.
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace

std::string JournalPath(const std::string& base_path) { return base_path + "-journal"; }

std::vector<std::uint8_t> EncodeJournal(const TJournal& journal) {
  std::size_t size = kFixedSize + kChecksumSize;
  // Each range stores its old and new bytes, so one range of 3 bytes adds 8 + 6; with the 36-byte
  // frame the journal is 50 bytes.
  for (const auto& r : journal.Ranges) size += kRangeHeaderSize + 2 * r.OldBytes.size();
  std::vector<std::uint8_t> out(size);
  std::uint8_t* p = out.data();
  std::memcpy(p, kMagic, 8);
  esf::PutUN(p + 8, journal.OldLength, 8);
  esf::PutUN(p + 16, journal.NewLength, 8);
  esf::PutU32(p + 24, static_cast<std::uint32_t>(journal.Ranges.size()));
  p += kFixedSize;
  for (const auto& r : journal.Ranges) {
    const std::size_t length = r.OldBytes.size();
    esf::PutU32(p, r.Offset);
    esf::PutU32(p + 4, static_cast<std::uint32_t>(length));
    p += kRangeHeaderSize;
    // An empty range keeps only its header.
    if (length == 0) continue;
    std::memcpy(p, r.OldBytes.data(), length);
    std::memcpy(p + length, r.NewBytes.data(), length);
    p += 2 * length;
  }
  // The checksum is computed last, over the already filled bytes from the magic to the last range.
  esf::PutUN(p, Fnv1a(out.data(), size - kChecksumSize), 8);
  return out;
}

bool DecodeJournal(const std::vector<std::uint8_t>& bytes, TJournal& journal) {
  // Anything shorter than the 36-byte frame, or with another magic, is rejected before any field
  // is read.
  if (bytes.size() < kFixedSize + kChecksumSize || std::memcmp(bytes.data(), kMagic, 8) != 0) return false;
  const std::size_t body = bytes.size() - kChecksumSize;
  // The checksum is checked before any field is trusted, so a journal cut off while being written
  // fails here.
  if (esf::GetUN(&bytes[body], 8) != Fnv1a(bytes.data(), body)) return false;
  journal.OldLength = esf::GetUN(&bytes[8], 8);
  journal.NewLength = esf::GetUN(&bytes[16], 8);
  // A change never makes the base shorter.
  if (journal.NewLength > esf::kMaxFileSize || journal.OldLength > journal.NewLength) return false;
  const std::uint32_t count = esf::GetU32(&bytes[24]);
  journal.Ranges.clear();
  std::size_t at = kFixedSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    // `at` never passes `body`, because each step checks the room before advancing, so this
    // subtraction cannot wrap.
    if (body - at < kRangeHeaderSize) return false;
    TJournalRange r;
    r.Offset = esf::GetU32(&bytes[at]);
    const std::uint32_t length = esf::GetU32(&bytes[at + 4]);
    at += kRangeHeaderSize;
    // The old and new copies need 2 * length bytes; halving the room left avoids doubling the
    // length. For example, 7 bytes left allow a length of at most 3.
    if ((body - at) / 2 < length) return false;
    // Old bytes lie inside the old file; putting them back never writes
    // past its end.
    if (length > 0 && r.Offset + std::uint64_t{length} > journal.OldLength) return false;
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    r.OldBytes.assign(from, from + length);
    r.NewBytes.assign(from + length, from + 2 * std::ptrdiff_t{length});
    at += 2 * std::size_t{length};
    journal.Ranges.push_back(std::move(r));
  }
  // Bytes left over after the counted ranges also make the journal invalid.
  return at == body;
}

// A change writes its ranges in turn and may be cut off anywhere, even in
// the middle of a write, so each byte it overwrites is old or new; the
// file grows towards the new length and never past it.
bool JournalFits(const TJournal& journal, platform::File& base, std::uint64_t length) {
  // With an old length of 100 and a new length of 150, a base of 120 bytes can fit, while one of
  // 99 or 151 bytes cannot.
  if (length < journal.OldLength || length > journal.NewLength) return false;
  std::vector<std::uint8_t> present;
  for (const auto& r : journal.Ranges) {
    if (r.OldBytes.empty()) continue;
    present.resize(r.OldBytes.size());
    // A short read, which includes a failed read, counts as not fitting.
    if (base.read_at(r.Offset, present.data(), present.size()).bytes != present.size()) return false;
    for (std::size_t i = 0; i < present.size(); ++i) {
      // A byte that is neither the old nor the new value was not left by this change.
      if (present[i] != r.OldBytes[i] && present[i] != r.NewBytes[i]) return false;
    }
  }
  return true;
}

int ApplyJournal(const TJournal& journal, platform::File& base) {
  for (const auto& r : journal.Ranges) {
    if (r.OldBytes.empty()) continue;
    // A short write returns the system error, or EIO when the call reported none.
    platform::IoStatus st = base.write_at(r.Offset, r.OldBytes.data(), r.OldBytes.size());
    if (st.bytes != r.OldBytes.size()) return st.error ? st.error : EIO;
  }
  // Truncating after the restores removes what the change appended past the old length. The sync
  // makes the undo durable before the caller removes the journal.
  if (int error = base.truncate(journal.OldLength)) return error;
  return base.sync();
}

namespace {

enum class TRead { Torn, Complete, Older };

// A journal of the layout before this one carries no new bytes to check the
// base against: it is kept, never applied.
TRead ReadJournal(platform::FileSystem& fs, const std::string& base_path, TJournal& journal) {
  static constexpr char kOlderMagic[8] = {'P', 'E', 'L', 'J', 'R', 'N', 'L', '1'};
  std::vector<std::uint8_t> bytes;
  int error = 0;
  // A journal that cannot be read is treated as torn, so it will be removed.
  if (!platform::read_whole_file(fs, JournalPath(base_path), bytes, error)) return TRead::Torn;
  if (DecodeJournal(bytes, journal)) return TRead::Complete;
  // Only an undecodable journal that begins with the older magic is set aside; any other
  // undecodable journal is torn.
  const bool older = bytes.size() >= 8 && std::memcmp(bytes.data(), kOlderMagic, 8) == 0;
  return older ? TRead::Older : TRead::Torn;
}

// A free name beside the journal for one that does not fit: ".unmatched",
// then ".unmatched.2" and on; the last of them is reused.
std::string AsidePath(platform::FileSystem& fs, const std::string& journal_path) {
  constexpr int kLastNumber = 9;
  std::string path = journal_path + ".unmatched";
  // When ".unmatched" through ".unmatched.9" all exist, the loop stops with n at 10 and the path
  // left at ".unmatched.9", which the rename then replaces.
  for (int n = 2; fs.exists(path) && n <= kLastNumber; ++n) {
    path = journal_path + ".unmatched." + std::to_string(n);
  }
  return path;
}

[[noreturn]] void RaiseFileError(const char* what, const std::string& path, int error) {
  throw EBankError(std::string(what) + " \"" + path + "\"; error code - " + std::to_string(error));
}

}  // namespace

TRecovery InspectInterruptedCommit(platform::FileSystem& fs, const std::string& base_path,
                                   platform::File& base, TJournal& journal) {
  if (!fs.exists(JournalPath(base_path))) return TRecovery::None;
  switch (ReadJournal(fs, base_path, journal)) {
    case TRead::Torn: return TRecovery::Discarded;
    case TRead::Older: return TRecovery::SetAside;
    case TRead::Complete: break;
  }
  // A negative size carries the system error, which is negated for the message.
  const std::int64_t length = base.size();
  if (length < 0) RaiseFileError("Error reading file", base_path, static_cast<int>(-length));
  return JournalFits(journal, base, static_cast<std::uint64_t>(length)) ? TRecovery::RolledBack
                                                                         : TRecovery::SetAside;
}

TRecovery RecoverInterruptedCommit(platform::FileSystem& fs, const std::string& base_path,
                                   platform::File& base, std::string* set_aside) {
  TJournal journal;
  const TRecovery recovery = InspectInterruptedCommit(fs, base_path, base, journal);
  const std::string journal_path = JournalPath(base_path);
  switch (recovery) {
    case TRecovery::None: return recovery;
    case TRecovery::RolledBack:
      // When the old bytes cannot be put back, the journal stays in place, so the next open tries
      // again.
      if (int error = ApplyJournal(journal, base))
        throw EBankError("The interrupted change of \"" + base_path +
                         "\" could not be undone; error code - " + std::to_string(error));
      // After a successful rollback the journal is spent and is removed like a torn one.
      [[fallthrough]];
    case TRecovery::Discarded:
      if (int error = fs.remove(journal_path)) RaiseFileError("Error removing file", journal_path, error);
      break;
    case TRecovery::SetAside: {
      const std::string aside = AsidePath(fs, journal_path);
      if (int error = fs.rename(journal_path, aside)) RaiseFileError("Error renaming file", journal_path, error);
      if (set_aside != nullptr) *set_aside = aside;
      break;
    }
  }
  // Syncing the directory makes the removal or rename of the journal durable.
  fs.sync_dir(journal_path);
  return recovery;
}

TRecovery RecoverInterruptedCommit(platform::FileSystem& fs, const std::string& base_path,
                                   std::string* set_aside) {
  if (!fs.exists(JournalPath(base_path))) return TRecovery::None;
  int error = 0;
  // The base is opened for writing for the length of the repair, which also holds it against other
  // writers.
  auto base = fs.open(base_path, platform::OpenMode::ReadWrite, false, error);
  if (!base) {
    if (error == ENOENT) {  // nothing to roll back into
      fs.remove(JournalPath(base_path));
      return TRecovery::Discarded;
    }
    RaiseFileError("Error opening file", base_path, error);
  }
  return RecoverInterruptedCommit(fs, base_path, *base, set_aside);
}

}  // namespace pelinor
