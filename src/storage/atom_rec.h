// TAtomRec: one version of one atom in memory (links, reference count, body)
// with the flags that say what changed. It lives in the atom cache; users
// hold it between the bank's GetAtom and ReleaseAtom.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "storage/atom_handle.h"
#include "storage/errors.h"

namespace pelinor {

enum TAtomFlag : std::uint8_t {
  kAtomBodyModified = 1,
  kAtomLinksModified = 2,
  kAtomRefCountModified = 4,
  kAtomModifiedMask = 7,
  kAtomCreated = 16,  // created inside a transaction: a rollback deletes it
  kAtomDeleted = 32,
};

inline constexpr const char* kLockedAtomMessage =
    "This operation can't be performed with locked atom";

struct TAtomRec {
  std::array<TAtomHandle, 4> Links{};  // link 1 .. link 4
  TAtomHandle Handle;
  std::uint32_t RefCount = 0;
  std::vector<std::uint8_t> Body;
  int BodyLock = 0;   // outstanding body pointers
  int LockCount = 0;  // users holding this record
  int Level = 0;      // transaction depth that made this version
  std::uint8_t Flags = 0;

  std::uint32_t Length() const { return static_cast<std::uint32_t>(Body.size()); }

  // Resizes the body; new bytes are zero.
  void SetLength(std::uint32_t n) {
    if (n == Length()) return;
    if (BodyLock > 0) throw EBankError(kLockedAtomMessage);
    Body.resize(n, 0);
    Flags |= kAtomBodyModified;
  }
  void SetRefCount(std::uint32_t n) {
    if (n != RefCount) Flags |= kAtomRefCountModified;
    RefCount = n;
  }
  std::uint8_t* LockBody() {
    ++BodyLock;
    return Body.data();
  }
  void UnlockBody() {
    if (BodyLock > 0) --BodyLock;
  }
  // Takes over another version's content (links, count, body).
  void CopyContent(const TAtomRec& from) {
    Links = from.Links;
    RefCount = from.RefCount;
    Body = from.Body;
  }
  // Back to the state of a fresh record, for reuse from the pool.
  void Reset() {
    Links = {};
    Handle = NullHandle;
    RefCount = 0;
    Body.clear();
    BodyLock = LockCount = Level = 0;
    Flags = 0;
  }
};

}  // namespace pelinor
