// TAtomManager: reads and writes atom records at the offset the handle
// table gives. Every record read is checked to lie inside the file and
// outside the header and the table blocks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "storage/atom_handle.h"
#include "storage/atom_rec.h"

namespace pelinor {

class TESFBank;

class TAtomManager {
 public:
  explicit TAtomManager(TESFBank& bank) : bank_(bank) {}

  // The longest record head: four links of at most 6 bytes, count, length.
  static constexpr std::uint32_t kMaxDataOffset = 4 * 6 + 8;

  std::uint32_t LinkOffset(int k) const;
  std::uint32_t RefCountOffset() const;
  std::uint32_t LengthOffset() const { return RefCountOffset() + 4; }
  std::uint32_t DataOffset() const { return LengthOffset() + 4; }
  std::uint32_t RecordSize(std::uint32_t length) const { return DataOffset() + length; }

  std::uint32_t ReadLength(TAtomHandle h);
  void ReadAtom(TAtomRec& rec);
  // Parts of a record as stored, without an atom record in memory: the
  // links and body length, then the key (first four body bytes, 0 when
  // the body is shorter); or the body from byte `from` on (empty when it
  // is shorter), returning the body length.
  std::uint32_t ReadLinks(TAtomHandle h, std::array<TAtomHandle, 4>& links, std::uint32_t& key);
  std::uint32_t ReadBody(TAtomHandle h, std::uint32_t from, std::vector<std::uint8_t>& out);
  void WriteAtom(TAtomRec& rec);
  void WriteChanges(TAtomRec& rec);

 private:
  // Offset of the handle's record; raises for a free handle.
  std::uint32_t RecordOffset(TAtomHandle h) const;
  // Reads the record head into head (DataOffset() bytes, and the first
  // body_bytes of the body behind it when they lie inside the file) and
  // checks that the whole record lies inside the file; returns the body
  // length. Body bytes past that length are not the record's.
  std::uint32_t ReadHead(TAtomHandle h, std::uint32_t offset, std::uint8_t* head,
                         std::uint32_t body_bytes = 0);

  TESFBank& bank_;
};

}  // namespace pelinor
