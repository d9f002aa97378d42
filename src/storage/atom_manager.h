// TAtomManager: reads and writes atom records at the offset the handle
// table gives. Every record read is checked to lie inside the file and
// outside the header and the table blocks.
#pragma once

#include <cstdint>

#include "storage/atom_handle.h"
#include "storage/atom_rec.h"

namespace pelinor {

class TESFBank;

class TAtomManager {
 public:
  explicit TAtomManager(TESFBank& bank) : bank_(bank) {}

  std::uint32_t LinkOffset(int k) const;
  std::uint32_t RefCountOffset() const;
  std::uint32_t LengthOffset() const { return RefCountOffset() + 4; }
  std::uint32_t DataOffset() const { return LengthOffset() + 4; }
  std::uint32_t RecordSize(std::uint32_t length) const { return DataOffset() + length; }

  std::uint32_t ReadLength(TAtomHandle h);
  void ReadAtom(TAtomRec& rec);
  void WriteAtom(TAtomRec& rec);
  void WriteChanges(TAtomRec& rec);

 private:
  // Offset of the handle's record; raises for a free handle.
  std::uint32_t RecordOffset(TAtomHandle h) const;

  TESFBank& bank_;
};

}  // namespace pelinor
