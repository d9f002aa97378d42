/*
 * Keeps a private copy of one atom's body, taken in the constructor, and serves reads, writes,
 * seeks and resizes from that copy. Write and SetSize each hold a write lock around their change,
 * and when the lock count falls to zero WriteBack resizes the cached atom and copies the whole
 * buffer into it. Nested LockWrite calls delay that copy until the last UnlockWrite. The
 * destructor pushes back content still held under an open lock and swallows its errors.
 */
#include "storage/atom_stream.h"

#include <algorithm>
#include <cstring>

#include "storage/ves_bank.h"

namespace pelinor {

TAtomStream::TAtomStream(TVesBank& bank, TAtomHandle h) : bank_(bank), handle_(h) {
  TAtom atom(bank_, h);
  buffer_ = atom.Rec().Body;
}

TAtomStream::~TAtomStream() {
  if (write_lock_ > 0) {
    write_lock_ = 0;
    try {
      WriteBack();
    } catch (...) {
      // The caller unlocks explicitly to see write errors.
    }
  }
}

std::int32_t TAtomStream::Read(void* buffer, std::int32_t count) {
  // A position before the start or at or past the end reads nothing, as does a count below one.
  if (position_ < 0 || count < 1 || position_ >= Size()) return 0;
  const std::int32_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, buffer_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int32_t TAtomStream::Write(const void* buffer, std::int32_t count) {
  if (position_ < 0 || count < 1) return 0;
  LockWrite();
  // Example: position 10 and count 4 on a 6-byte buffer grow it to 14 bytes.
  const std::size_t end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
  if (end > buffer_.size()) buffer_.resize(end, 0);  // a gap reads as zeros
  std::memcpy(buffer_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ += count;
  UnlockWrite();
  return count;
}

// Positions outside the body are kept as they are: Read then returns 0, and Write returns 0 below
// zero or grows the body past the end.
std::int32_t TAtomStream::Seek(std::int32_t offset, Origin origin) {
  switch (origin) {
    case Origin::Beginning: position_ = offset; break;
    case Origin::Current: position_ += offset; break;
    case Origin::End: position_ = Size() + offset; break;
  }
  return position_;
}

void TAtomStream::SetSize(std::int32_t size) {
  if (size == Size() || size < 0) return;
  LockWrite();
  buffer_.resize(static_cast<std::size_t>(size), 0);
  position_ = std::min(position_, size);
  UnlockWrite();
}

void TAtomStream::UnlockWrite() {
  if (write_lock_ > 0 && --write_lock_ == 0) WriteBack();
}

void TAtomStream::WriteBack() {
  TAtom atom(bank_, handle_);
  // The length is set first so the copy below fits; SetLength raises while the atom's body is
  // locked and the length changes.
  atom.Rec().SetLength(static_cast<std::uint32_t>(buffer_.size()));
  std::copy(buffer_.begin(), buffer_.end(), atom.Rec().Body.begin());
  atom.Release(true);
}

}  // namespace pelinor
