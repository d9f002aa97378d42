// The ESF file format: every on-disk layout and the constants that the
// reader, the writer and the integrity checker share. All integers are
// little-endian; every position is a 32-bit absolute offset, 0 = none.
//
// Header (72 bytes at offset 0)
//   OFFSET SIZE FIELD
//        0   14 Signature         "//VESKOR/ESF//", zero-padded, read up to the first zero
//       14    2 CreatorVersion    256
//       16    2 RequiredVersion   lowest engine version that may open the file: 256
//       18    2 Kind              application data kind (the note database uses 16)
//       20    2 Flags             kFlag* below; 0 in every file we create
//       22    4 HandleBlockCount  blocks in the handle table chain
//       26    4 HoleBlockCount    blocks in the hole table chain
//       30    4 FirstHandleBlock  offset of the first handle table block
//       34    4 FirstHoleBlock    offset of the first hole table block
//       38    1 BankIdBits        16
//       39    1 IndexBits         32
//       40    6 SystemAtom        u32 Index, u16 BankId of the system atom
//       46    4 CacheCapacity     > 0 replaces the atom cache's capacity on open
//       50   22 reserved          zero
//
// Table block (handle table and hole table are each a chain of blocks)
//        0    4 Count             entries in this block
//        4    4 Next              offset of the next block, 0 for the last
//        8    . entries           n-th block (from 1): 4096*n handle entries of
//                                 4 bytes (u32 record offset, 0 = free handle),
//                                 or 256*n hole entries of 8 bytes
//                                 (u32 Size, u32 Offset; Offset 0 = empty slot)
//
// Atom record (at the offset the handle table gives; H = HandleSize = 6)
//        0    H link 1            packed handle: Index | BankId << IndexBits
//        H    H link 2
//       2H    H link 3
//       3H    H link 4
//       4H    4 RefCount          links and root entries that point here
//     4H+4    4 Length            body length
//     4H+8    . body
//
// System atom body (62 bytes): u16 tag 0x4856, then ten handles of 6 bytes
// (u32 Index, u16 BankId, not packed); handle 0 is the bank's root.
//
// Invariants of a sound file:
//   1. Every byte after the header belongs to exactly one table block, atom
//      record or recorded hole.
//   2. Each atom's RefCount equals the links and root entries naming it.
//   3. Block chains lie inside the file, do not overlap, and have as many
//      blocks as the header says.
//   4. The file never shrinks: space given up becomes a hole.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pelinor::esf {

inline constexpr std::string_view kSignature = "//VESKOR/ESF//";
inline constexpr std::uint16_t kVersion = 256;
inline constexpr std::uint32_t kHeaderSize = 72;
inline constexpr std::uint8_t kStandardBankIdBits = 16;
inline constexpr std::uint8_t kStandardIndexBits = 32;

namespace header {
inline constexpr std::uint32_t kSignature = 0;
inline constexpr std::uint32_t kSignatureSize = 14;
inline constexpr std::uint32_t kCreatorVersion = 14;
inline constexpr std::uint32_t kRequiredVersion = 16;
inline constexpr std::uint32_t kKind = 18;
inline constexpr std::uint32_t kFlags = 20;
inline constexpr std::uint32_t kHandleBlockCount = 22;
inline constexpr std::uint32_t kHoleBlockCount = 26;
inline constexpr std::uint32_t kFirstHandleBlock = 30;
inline constexpr std::uint32_t kFirstHoleBlock = 34;
inline constexpr std::uint32_t kBankIdBits = 38;
inline constexpr std::uint32_t kIndexBits = 39;
inline constexpr std::uint32_t kSystemAtom = 40;
inline constexpr std::uint32_t kCacheCapacity = 46;
}  // namespace header

inline constexpr std::uint16_t kFlagBusy = 0x0001;
inline constexpr std::uint16_t kFlagDestroyed = 0x0002;
inline constexpr std::uint16_t kFlagReadOnly = 0x0004;
inline constexpr std::uint16_t kFlagLocked = 0x0080;
inline constexpr std::uint16_t kFlagWriteBack = 0x0100;

inline constexpr std::uint32_t kBlockHeaderSize = 8;
inline constexpr std::uint32_t kHandleEntriesPerBlockUnit = 4096;  // block n holds 4096*n
inline constexpr std::uint32_t kHandleEntrySize = 4;
inline constexpr std::uint32_t kHoleEntriesPerBlockUnit = 256;  // block n holds 256*n
inline constexpr std::uint32_t kHoleEntrySize = 8;

inline constexpr std::uint16_t kSystemTag = 0x4856;
inline constexpr std::uint32_t kSystemBodySize = 62;
inline constexpr int kSystemHandleCount = 10;

// Positions are handed to the system as signed 32-bit values.
inline constexpr std::uint64_t kMaxFileSize = 0x7FFFFFFF;

// Size of the n-th block (from 1) of each table.
constexpr std::uint32_t HandleBlockBytes(std::uint32_t n) {
  return kBlockHeaderSize + kHandleEntriesPerBlockUnit * n * kHandleEntrySize;
}
constexpr std::uint32_t HoleBlockBytes(std::uint32_t n) {
  return kBlockHeaderSize + kHoleEntriesPerBlockUnit * n * kHoleEntrySize;
}

// Little-endian encoding, the one place the file's byte order lives.
inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint64_t GetUN(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline void PutUN(std::uint8_t* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace pelinor::esf
