/*
 * Reads and writes atom records in the bank file. A record starts at the offset the handle manager
 * maps a handle to and holds four packed links, a 32-bit reference count, a 32-bit length at
 * LengthOffset and the body at DataOffset. Each read goes through ReadHead, which checks the range
 * against the file size, fetches the head with optionally some body bytes in one read, and caches
 * the length in the handle manager; WriteAtom refreshes that cache. WriteChanges writes only the
 * parts the record's flags mark as modified.
 */
#include "storage/atom_manager.h"

#include <cstring>
#include <vector>

#include "storage/esf_bank.h"

namespace pelinor {

using namespace esf;

// Links are numbered 1 to 4; if HandleSize were 6, link 3 would start at byte 12.
std::uint32_t TAtomManager::LinkOffset(int k) const {
  return static_cast<std::uint32_t>(bank_.HandleManager().HandleSize() * (k - 1));
}

// The reference count follows right after the four links.
std::uint32_t TAtomManager::RefCountOffset() const {
  return static_cast<std::uint32_t>(4 * bank_.HandleManager().HandleSize());
}

std::uint32_t TAtomManager::RecordOffset(TAtomHandle h) const {
  const std::uint32_t offset = bank_.HandleManager().GetOffset(h);
  // Offset zero means the handle maps to no record.
  if (offset == 0) throw EInvalidHandle();
  return offset;
}

std::uint32_t TAtomManager::ReadLength(TAtomHandle h) {
  const std::uint32_t offset = RecordOffset(h);
  const std::uint32_t known = bank_.HandleManager().KnownLength(h);
  // A cached length saves reading the record from the file.
  if (known != THandleManager::kUnknownLength) return known;
  // The head must lie inside the file before its length field is read.
  bank_.CheckRecordRange(offset, DataOffset(), h);
  return bank_.ReadDWordAt(offset + LengthOffset());
}

std::uint32_t TAtomManager::ReadHead(TAtomHandle h, std::uint32_t offset, std::uint8_t* head,
                                     std::uint32_t body_bytes) {
  const std::uint32_t data = DataOffset();
  bank_.CheckRecordRange(offset, data, h);
  // The extra body bytes are read only when they lie inside the file; near its end only the head
  // is read.
  const bool with_body = std::uint64_t{offset} + data + body_bytes <= bank_.GetFileSize();
  bank_.ReadAt(offset, head, data + (with_body ? body_bytes : 0));
  const std::uint32_t length = GetU32(head + LengthOffset());
  // The whole record, with the length just read, is checked against the file before that length is
  // cached.
  bank_.CheckRecordRange(offset, std::uint64_t{data} + length, h);
  bank_.HandleManager().SetKnownLength(h, length);
  return length;
}

void TAtomManager::ReadAtom(TAtomRec& rec) {
  const std::uint32_t offset = RecordOffset(rec.Handle);
  std::uint8_t head[kMaxDataOffset];
  const std::uint32_t length = ReadHead(rec.Handle, offset, head);
  const THandleManager& handles = bank_.HandleManager();
  for (int k = 1; k <= 4; ++k) rec.Links[k - 1] = handles.UnpackHandle(&head[LinkOffset(k)]);
  rec.RefCount = GetU32(&head[RefCountOffset()]);
  rec.Body.assign(length, 0);
  if (length > 0) bank_.ReadAt(offset + DataOffset(), rec.Body.data(), length);
  // The record now matches the file, so no part counts as modified.
  rec.Flags &= ~kAtomModifiedMask;
}

std::uint32_t TAtomManager::ReadLinks(TAtomHandle h, std::array<TAtomHandle, 4>& links,
                                      std::uint32_t& key) {
  const std::uint32_t offset = RecordOffset(h);
  // The key mostly comes with the head in one read.
  std::uint8_t head[kMaxDataOffset + 4];
  const std::uint32_t length = ReadHead(h, offset, head, 4);
  const THandleManager& handles = bank_.HandleManager();
  for (int k = 1; k <= 4; ++k) links[k - 1] = handles.UnpackHandle(&head[LinkOffset(k)]);
  // The key is the first four body bytes, or 0 when the body is shorter.
  key = length >= 4 ? GetU32(head + DataOffset()) : 0;
  return length;
}

std::uint32_t TAtomManager::ReadBody(TAtomHandle h, std::uint32_t from,
                                     std::vector<std::uint8_t>& out) {
  const std::uint32_t offset = RecordOffset(h);
  std::uint8_t head[kMaxDataOffset];
  const std::uint32_t length = ReadHead(h, offset, head);
  out.clear();
  // A from at or past the length gives an empty out; the full length is returned either way.
  if (length > from) {
    out.resize(length - from);
    bank_.ReadAt(offset + DataOffset() + from, out.data(), length - from);
  }
  return length;
}

void TAtomManager::WriteAtom(TAtomRec& rec) {
  const std::uint32_t offset = RecordOffset(rec.Handle);
  // The record is built zeroed in one buffer and written with a single WriteAt.
  std::vector<std::uint8_t> record(RecordSize(rec.Length()));
  const THandleManager& handles = bank_.HandleManager();
  for (int k = 1; k <= 4; ++k) handles.PackHandle(rec.Links[k - 1], &record[LinkOffset(k)]);
  PutU32(&record[RefCountOffset()], rec.RefCount);
  PutU32(&record[LengthOffset()], rec.Length());
  if (rec.Length() > 0) std::memcpy(&record[DataOffset()], rec.Body.data(), rec.Length());
  bank_.WriteAt(offset, record.data(), static_cast<std::uint32_t>(record.size()));
  bank_.HandleManager().SetKnownLength(rec.Handle, rec.Length());
}

void TAtomManager::WriteChanges(TAtomRec& rec) {
  if ((rec.Flags & kAtomModifiedMask) == 0) return;
  const std::uint32_t offset = RecordOffset(rec.Handle);
  if (rec.Flags & kAtomLinksModified) {
    // The buffer covers exactly the four links, ending where the reference count starts.
    std::vector<std::uint8_t> links(RefCountOffset());
    const THandleManager& handles = bank_.HandleManager();
    for (int k = 1; k <= 4; ++k) handles.PackHandle(rec.Links[k - 1], &links[LinkOffset(k)]);
    bank_.WriteAt(offset, links.data(), static_cast<std::uint32_t>(links.size()));
  }
  if (rec.Flags & kAtomRefCountModified) bank_.WriteDWordAt(offset + RefCountOffset(), rec.RefCount);
  // The length field is not written here; only WriteAtom writes it.
  if ((rec.Flags & kAtomBodyModified) && rec.Length() > 0)
    bank_.WriteAt(offset + DataOffset(), rec.Body.data(), rec.Length());
  rec.Flags &= ~kAtomModifiedMask;
}

}  // namespace pelinor
