// TAtomStream: a stream over a copy of one atom's body. Every Write or
// SetSize outside an explicit write lock puts the whole content back into
// the cached atom at once; the file is written when the cache writes it.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/atom_handle.h"

namespace pelinor {

class TVesBank;

class TAtomStream {
 public:
  enum class Origin { Beginning, Current, End };

  TAtomStream(TVesBank& bank, TAtomHandle h);
  ~TAtomStream();
  TAtomStream(const TAtomStream&) = delete;
  TAtomStream& operator=(const TAtomStream&) = delete;

  std::int32_t Read(void* buffer, std::int32_t count);
  std::int32_t Write(const void* buffer, std::int32_t count);
  std::int32_t Seek(std::int32_t offset, Origin origin);
  void SetSize(std::int32_t size);
  std::int32_t Size() const { return static_cast<std::int32_t>(buffer_.size()); }
  std::int32_t Position() const { return position_; }

  // Holds the content back from the atom until the matching Unlock.
  void LockWrite() { ++write_lock_; }
  void UnlockWrite();

 private:
  void WriteBack();

  TVesBank& bank_;
  TAtomHandle handle_;
  std::vector<std::uint8_t> buffer_;
  std::int32_t position_ = 0;
  int write_lock_ = 0;
};

}  // namespace pelinor
