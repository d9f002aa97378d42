#include "storage/rollback_journal.h"

#include <cerrno>
#include <cstring>

#include "storage/errors.h"
#include "storage/esf_format.h"

namespace pelinor {
namespace {

constexpr char kMagic[8] = {'P', 'E', 'L', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kFixedSize = 8 + 8 + 4;

std::uint64_t Fnv1a(const std::uint8_t* p, std::size_t n) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace

std::string JournalPath(const std::string& base_path) { return base_path + "-journal"; }

std::vector<std::uint8_t> EncodeJournal(const TJournal& journal) {
  std::size_t size = kFixedSize + 8;
  for (const auto& r : journal.Ranges) size += 8 + r.OldBytes.size();
  std::vector<std::uint8_t> out(size);
  std::uint8_t* p = out.data();
  std::memcpy(p, kMagic, 8);
  esf::PutUN(p + 8, journal.OldLength, 8);
  esf::PutU32(p + 16, static_cast<std::uint32_t>(journal.Ranges.size()));
  p += kFixedSize;
  for (const auto& r : journal.Ranges) {
    esf::PutU32(p, r.Offset);
    esf::PutU32(p + 4, static_cast<std::uint32_t>(r.OldBytes.size()));
    if (!r.OldBytes.empty()) std::memcpy(p + 8, r.OldBytes.data(), r.OldBytes.size());
    p += 8 + r.OldBytes.size();
  }
  esf::PutUN(p, Fnv1a(out.data(), size - 8), 8);
  return out;
}

bool DecodeJournal(const std::vector<std::uint8_t>& bytes, TJournal& journal) {
  if (bytes.size() < kFixedSize + 8 || std::memcmp(bytes.data(), kMagic, 8) != 0) return false;
  const std::size_t body = bytes.size() - 8;
  if (esf::GetUN(&bytes[body], 8) != Fnv1a(bytes.data(), body)) return false;
  journal.OldLength = esf::GetUN(&bytes[8], 8);
  if (journal.OldLength > esf::kMaxFileSize) return false;
  const std::uint32_t count = esf::GetU32(&bytes[16]);
  journal.Ranges.clear();
  std::size_t at = kFixedSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (body - at < 8) return false;
    TJournalRange r;
    r.Offset = esf::GetU32(&bytes[at]);
    const std::uint32_t length = esf::GetU32(&bytes[at + 4]);
    at += 8;
    if (body - at < length) return false;
    // Old bytes lie inside the old file; putting them back never writes
    // past its end.
    if (length > 0 && r.Offset + std::uint64_t{length} > journal.OldLength) return false;
    r.OldBytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    journal.Ranges.push_back(std::move(r));
  }
  return at == body;
}

int ApplyJournal(const TJournal& journal, platform::File& base) {
  for (const auto& r : journal.Ranges) {
    if (r.OldBytes.empty()) continue;
    platform::IoStatus st = base.write_at(r.Offset, r.OldBytes.data(), r.OldBytes.size());
    if (st.bytes != r.OldBytes.size()) return st.error ? st.error : EIO;
  }
  if (int error = base.truncate(journal.OldLength)) return error;
  return base.sync();
}

namespace {

bool ReadJournal(platform::FileSystem& fs, const std::string& base_path, TJournal& journal) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  return platform::read_whole_file(fs, JournalPath(base_path), bytes, error) &&
         DecodeJournal(bytes, journal);
}

}  // namespace

bool HasInterruptedCommit(platform::FileSystem& fs, const std::string& base_path) {
  TJournal journal;
  return fs.exists(JournalPath(base_path)) && ReadJournal(fs, base_path, journal);
}

TRecovery RecoverInterruptedCommit(platform::FileSystem& fs, const std::string& base_path,
                                   platform::File& base) {
  const std::string journal_path = JournalPath(base_path);
  if (!fs.exists(journal_path)) return TRecovery::None;
  TJournal journal;
  // A change only ever makes the base longer, so a journal that says the
  // base was longer than it is belongs to another file.
  const std::int64_t present = base.size();
  const bool complete = ReadJournal(fs, base_path, journal) && present >= 0 &&
                        journal.OldLength <= static_cast<std::uint64_t>(present);
  if (complete) {
    if (int error = ApplyJournal(journal, base))
      throw EBankError("The interrupted change of \"" + base_path +
                       "\" could not be undone; error code - " + std::to_string(error));
  }
  if (int error = fs.remove(journal_path))
    throw EBankError("Error removing file \"" + journal_path + "\"; error code - " + std::to_string(error));
  fs.sync_dir(journal_path);
  return complete ? TRecovery::RolledBack : TRecovery::Discarded;
}

TRecovery RecoverInterruptedCommit(platform::FileSystem& fs, const std::string& base_path) {
  if (!fs.exists(JournalPath(base_path))) return TRecovery::None;
  int error = 0;
  auto base = fs.open(base_path, platform::OpenMode::ReadWrite, false, error);
  if (!base) {
    if (error == ENOENT) {  // nothing to roll back into
      fs.remove(JournalPath(base_path));
      return TRecovery::Discarded;
    }
    throw EBankError("Error opening file \"" + base_path + "\"; error code - " + std::to_string(error));
  }
  return RecoverInterruptedCommit(fs, base_path, *base);
}

}  // namespace pelinor
