/*
 * Runs the life of a bank file: creating it, opening it with checks of header and table layout,
 * closing it, and going back to the last commit after a failure. Atom records are placed through
 * the handle table, the hole table and the atom manager, and a record whose length changed moves
 * to fresh space. PeekAtom and ReadAtomBody prefer the cache's newest version and read the file
 * only when there is none. The system atom carries reordered links and a body of handles whose
 * reference counts WriteSystemRecord keeps in step; handle 0 is the root.
 */
#include "storage/esf_bank.h"

#include <algorithm>
#include <vector>

#include "storage/integrity_check.h"

namespace pelinor {

using namespace esf;

// Handles follow a 2-byte tag, 6 bytes each (4-byte Index, then 2-byte BankId); handle 2 starts at
// byte 14.
TAtomHandle TSystemRecord::Handle(int i) const {
  const std::uint8_t* p = &Body[2 + 6 * i];
  return {GetU32(p), GetU16(p + 4)};
}

void TSystemRecord::SetHandle(int i, TAtomHandle h) {
  std::uint8_t* p = &Body[2 + 6 * i];
  PutU32(p, h.Index);
  PutU16(p + 4, h.BankId);
}

TESFBank::TESFBank(platform::FileSystem& fs)
    : TMediaBank(fs), header_(*this), handles_(*this), space_(*this), atoms_(*this) {}

TESFBank::~TESFBank() {
  Notify(kNotifyDestroying, 0);
  try {
    if (GetActive()) Close();
  } catch (...) {
    // A destructor cannot report; the file handle is closed regardless.
  }
}

void TESFBank::CloseAfterFailure() noexcept {
  try {
    Close();
  } catch (...) {
  }
}

void TESFBank::CreateBank(std::uint16_t kind) {
  header_.Reset(GetSignature(), GetVersion());
  Fire(OnBeforeCreate, *this);
  CreateNewFile();
  TWriteBatch batch(*this);
  try {
    header_.SetKind(kind);
    header_.WriteHeader();
    // A set write-back flag in the header turns the cache's write-back off.
    Cache().SetWriteBack(!(header_.Flags() & kFlagWriteBack));
    handles_.Load();
    space_.Load();
    handles_.Grow();
    space_.Grow();
    TSystemRecord initial;
    PutU16(initial.Body.data(), kSystemTag);
    WriteSystemRecord(initial);
    // Done is reached only when every step succeeded; any throw closes the file and rethrows.
    batch.Done();
  } catch (...) {
    CloseAfterFailure();
    throw;
  }
  Notify(kNotifyOpenClose, 0);
  Fire(OnAfterCreate, *this);
}

void TESFBank::OpenBank() {
  if (GetActive()) return;
  Fire(OnBeforeOpen, *this);
  OpenFile();
  try {
    // A file shorter than the header cannot hold one.
    if (GetFileSize() < kHeaderSize) throw EESFError("Incorrect ESF-file format");
    header_.ReadHeader();
    CheckHeader();
    Cache().SetWriteBack(!(header_.Flags() & kFlagWriteBack));
    if (header_.CacheCapacity() > 0)
      Cache().SetCapacity(static_cast<int>(std::min<std::uint32_t>(header_.CacheCapacity(), 1u << 24)));
    handles_.Load();
    try {
      space_.Load();
    } catch (...) {
      // The handle table loaded just before is cleared when the hole table fails.
      handles_.Clear();
      throw;
    }
    // The layout check needs both tables loaded, as it compares their blocks and holes.
    CheckTableLayout();
  } catch (...) {
    CloseAfterFailure();
    throw;
  }
  Fire(OnAfterOpen, *this);
}

void TESFBank::CheckHeader() {
  if (header_.Signature() != GetSignature())
    throw EESFError("Incorrect ESF-file format");
  // The header names the lowest engine version that may open the file.
  if (GetVersion() < header_.RequiredVersion()) throw EESFError("Unsupported ESF version");
  const std::uint16_t flags = header_.Flags();
  if (flags & kFlagBusy) throw EESFError("Bank is busy");
  if (flags & kFlagDestroyed) throw EESFError("Bank is destroyed");
  // A locked or read-only bank opens only read-only.
  if ((flags & kFlagLocked) && !GetReadOnly()) throw EESFError("Bank is locked");
  if ((flags & kFlagReadOnly) && !GetReadOnly()) throw EESFError("Bank is READ ONLY");
  if (GetFileSize() > kMaxFileSize) RaiseDamaged("file is larger than 2 GiB", kMaxFileSize);
}

// The invariants of esf_format.h: every byte owned by one table block, atom
// record or hole, reference counts, chains, the cell index.
bool TESFBank::ImageIsSound(std::span<const std::uint8_t> image) { return CheckEsfImage(image).sound(); }

// Table blocks must not overlap each other; recorded holes must not overlap
// blocks or each other. A file that fails here is closed unwritten.
void TESFBank::CheckTableLayout() {
  struct Range {
    std::uint64_t begin, end;
    const char* what;
  };
  std::vector<Range> ranges;
  for (const TTableEntry& b : handles_.Blocks())
    ranges.push_back({b.Offset, b.Offset + kBlockHeaderSize + std::uint64_t{b.Count} * kHandleEntrySize, "handle table block"});
  for (const TTableEntry& b : space_.Blocks())
    ranges.push_back({b.Offset, b.Offset + kBlockHeaderSize + std::uint64_t{b.Count} * kHoleEntrySize, "hole table block"});
  space_.ForEachHole([&](std::uint32_t offset, std::uint32_t size) {
    ranges.push_back({offset, std::uint64_t{offset} + size, "hole"});
  });
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  // After sorting by start, only a range that begins before its predecessor ends can overlap; a
  // block at 4096 ending at 4160 and a hole at 4150 raise at 4150.
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].begin < ranges[i - 1].end)
      RaiseDamaged(std::string(ranges[i].what) + " overlaps a " + ranges[i - 1].what, ranges[i].begin);
  }
}

void TESFBank::CheckRecordRange(std::uint32_t offset, std::uint64_t size, TAtomHandle h) {
  // In 64 bits, offset 4,294,967,290 plus size 10 stays above 2^32 instead of wrapping to 4.
  const std::uint64_t end = std::uint64_t{offset} + size;
  auto who = [&] { return "record of atom " + std::to_string(h.Index); };
  if (offset < kHeaderSize) RaiseDamaged(who() + " points into the header", offset);
  if (end > GetFileSize()) RaiseDamaged(who() + " runs past the end of the file", offset);
  const std::vector<TByteRange>& blocks = TableBlockRanges();
  // clear_stretch_ is the gap between table blocks where the last record checked lay; a record
  // inside it needs no search.
  if (offset >= clear_stretch_.begin && end <= clear_stretch_.end) return;
  // The blocks do not overlap: only the last one beginning before the end
  // of the record can reach into it.
  auto after = std::lower_bound(blocks.begin(), blocks.end(), end,
                                [](const TByteRange& r, std::uint64_t at) { return r.begin < at; });
  // Blocks [100,200) and [500,600): a record at 150..180 finds the first block ending past 150 and
  // raises; one at 300..400 passes and the stretch becomes [200,500).
  if (after != blocks.begin() && std::prev(after)->end > offset)
    RaiseDamaged(who() + " points into a table block", offset);
  // With no block before, the stretch starts at 0; with none after, it runs to the largest value,
  // still bounded by the header and file-size checks above.
  clear_stretch_ = {after == blocks.begin() ? 0 : std::prev(after)->end,
                    after == blocks.end() ? ~std::uint64_t{0} : after->begin};
}

// The table blocks sorted by position, rebuilt when a table grew (blocks
// never move once placed).
const std::vector<TESFBank::TByteRange>& TESFBank::TableBlockRanges() {
  // A rebuild is detected by the total block count changing.
  const std::size_t count = static_cast<std::size_t>(handles_.Blocks().Count() + space_.Blocks().Count());
  if (count == table_ranges_count_) return table_ranges_;
  // The stretch was derived from the old ranges; {0,0} matches no record, since records start past
  // the header.
  clear_stretch_ = {0, 0};
  table_ranges_.clear();
  for (const TTableEntry& b : handles_.Blocks())
    table_ranges_.push_back({b.Offset, b.Offset + kBlockHeaderSize + std::uint64_t{b.Count} * kHandleEntrySize});
  for (const TTableEntry& b : space_.Blocks())
    table_ranges_.push_back({b.Offset, b.Offset + kBlockHeaderSize + std::uint64_t{b.Count} * kHoleEntrySize});
  std::sort(table_ranges_.begin(), table_ranges_.end(),
            [](const TByteRange& a, const TByteRange& b) { return a.begin < b.begin; });
  table_ranges_count_ = count;
  return table_ranges_;
}

void TESFBank::CloseBank() {
  if (!GetActive()) return;
  Fire(OnBeforeClose, *this);
  Cache().DropClean();
  ClearTables();
  CloseFile();
  Fire(OnAfterClose, *this);
}

void TESFBank::ClearTables() {
  space_.Clear();
  handles_.Clear();
  table_ranges_.clear();
  table_ranges_count_ = kNoRanges;
}

void TESFBank::ReturnToLastCommit() {
  // Only an open bank with a recorded failure is reloaded.
  if (!GetActive() || Broken().empty()) return;
  // An open nested update, or a cache that cannot be cleared, leaves the bank broken.
  if (Cache().GetDepth() > 0 || !Cache().Clear()) RaiseBroken();
  // The system error of the first failure is reported if reloading fails without one of its own.
  const int cause = Failure().OsError;
  ClearTables();
  ReturnFileToLastCommit();
  try {
    header_.ReadHeader();
    CheckHeader();
    handles_.Load();
    space_.Load();
    CheckTableLayout();
  } catch (const std::exception& e) {
    ClearTables();
    const auto* bank_error = dynamic_cast<const EBankError*>(&e);
    const int os_error = bank_error ? bank_error->OsError() : 0;
    // A new failure with no system error keeps the earlier one's.
    FailBatch({e.what(), os_error != 0 ? os_error : cause, GetFileName()});
    RaiseBroken();
  }
}

TAtomHandle TESFBank::CreateAtomRecord(std::uint32_t length) {
  TAtomHandle h = handles_.AllocHandle();
  const std::uint32_t offset = space_.Alloc(atoms_.RecordSize(length));
  handles_.SetOffset(h, offset);
  TAtomRec fresh;
  fresh.Handle = h;
  fresh.Body.assign(length, 0);
  atoms_.WriteAtom(fresh);
  return h;
}

void TESFBank::DeleteAtomRecord(TAtomHandle h) {
  // The stored length gives the size to free, as the record's space was allocated for it.
  const std::uint32_t length = atoms_.ReadLength(h);
  space_.Free(handles_.GetOffset(h), atoms_.RecordSize(length));
  handles_.FreeHandle(h);
}

void TESFBank::LoadAtom(TAtomRec& rec) { atoms_.ReadAtom(rec); }

void TESFBank::SaveAtom(TAtomRec& rec) {
  const std::uint32_t stored = atoms_.ReadLength(rec.Handle);
  // A changed length frees the old space and writes the whole record at a new offset; otherwise
  // only the changed parts are written in place.
  if (stored != rec.Length()) {
    space_.Free(handles_.GetOffset(rec.Handle), atoms_.RecordSize(stored));
    const std::uint32_t offset = space_.Alloc(atoms_.RecordSize(rec.Length()));
    handles_.SetOffset(rec.Handle, offset);
    atoms_.WriteAtom(rec);
  } else {
    atoms_.WriteChanges(rec);
  }
  // Only the modified flags are cleared; kAtomCreated and kAtomDeleted stay.
  rec.Flags &= ~kAtomModifiedMask;
}

// The cache's newest version, or nullptr when the file holds the atom as
// it is. A deleted version is gone for readers, as for GetAtom.
static const TAtomRec* CachedVersion(TSmartCache& cache, TAtomHandle h) {
  const TAtomRec* rec = cache.Peek(h);
  if (rec != nullptr && (rec->Flags & kAtomDeleted)) throw EInvalidHandle();
  return rec;
}

TAtomView TESFBank::PeekAtom(TAtomHandle h) {
  CheckOwnBank(h);
  if (h.IsNull()) throw ENullHandle();
  TAtomView view;
  if (const TAtomRec* rec = CachedVersion(Cache(), h)) {
    view.Links = rec->Links;
    view.Length = rec->Length();
    // The key comes only from a body of at least 4 bytes, as ReadLinks gives it.
    if (view.Length >= 4) view.Key = GetU32(rec->Body.data());
  } else {
    view.Length = atoms_.ReadLinks(h, view.Links, view.Key);
  }
  return view;
}

std::uint32_t TESFBank::ReadAtomBody(TAtomHandle h, std::uint32_t from, std::vector<std::uint8_t>& out) {
  CheckOwnBank(h);
  if (h.IsNull()) throw ENullHandle();
  const TAtomRec* rec = CachedVersion(Cache(), h);
  if (rec == nullptr) return atoms_.ReadBody(h, from, out);
  out.clear();
  // A start at or past the length gives an empty out, with the length still returned.
  if (rec->Length() > from) out.assign(rec->Body.begin() + from, rec->Body.end());
  return rec->Length();
}

std::uint32_t TESFBank::OwnIndex(TAtomHandle link) const {
  // The link is checked against this bank before its Index is used.
  CheckOwnBank(link);
  return link.Index;
}

TSystemRecord TESFBank::ReadSystemRecord() {
  TSystemRecord rec;
  TAtom atom(*this, header_.SystemAtom());
  const TAtomRec& r = atom.Rec();
  // SysLinks[0] is link 2, [1] link 3, [2] link 1, [3] link 4; WriteSystemRecord sets them back
  // the same way.
  rec.SysLinks = {r.Links[1], r.Links[2], r.Links[0], r.Links[3]};
  // The length is checked before copying into the fixed-size body.
  if (r.Length() != kSystemBodySize)
    RaiseDamaged("system atom has a body of " + std::to_string(r.Length()) + " bytes", 0);
  std::copy(r.Body.begin(), r.Body.end(), rec.Body.begin());
  return rec;
}

void TESFBank::WriteSystemRecord(const TSystemRecord& rec) {
  BeginUpdate();
  try {
    if (header_.SystemAtom().IsNull()) {
      header_.SetSystemAtom(CreateAtom(kSystemBodySize));
    } else {
      TSystemRecord old = ReadSystemRecord();
      // The old handles are released before the new ones are added, so a handle kept in both ends
      // with its count unchanged.
      for (int i = 0; i < kSystemHandleCount; ++i) ReleaseRefAtom(old.Handle(i));
    }
    {
      TAtom atom(*this, header_.SystemAtom());
      atom.SetLink(2, rec.SysLinks[0]);
      atom.SetLink(3, rec.SysLinks[1]);
      atom.SetLink(1, rec.SysLinks[2]);
      atom.SetLink(4, rec.SysLinks[3]);
      atom.Rec().SetLength(kSystemBodySize);
      std::copy(rec.Body.begin(), rec.Body.end(), atom.Rec().Body.begin());
      atom.Release(true);
    }
    for (int i = 0; i < kSystemHandleCount; ++i) AddRefAtom(rec.Handle(i));
  } catch (...) {
    // Any failure cancels the whole update, the released references included.
    CancelUpdate(false);
    throw;
  }
  EndUpdate(false);
}

TAtomHandle TESFBank::GetRoot() {
  TAtomHandle root = ReadSystemRecord().Handle(0);
  // Handles into this bank are stored with BankId 0; GetRoot restores the bank's own id, and
  // SetRoot strips it again.
  if (!root.IsNull() && root.BankId == 0) root.BankId = GetBankId();
  return root;
}

void TESFBank::SetRoot(TAtomHandle h) {
  if (h.BankId == GetBankId()) h.BankId = 0;
  TSystemRecord rec = ReadSystemRecord();
  rec.SetHandle(0, h);
  WriteSystemRecord(rec);
}

}  // namespace pelinor
