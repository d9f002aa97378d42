// ZIP: the 14-byte address of one section of one object. It is stored byte
// for byte inside section bodies, so its packed layout is part of the file:
//
//   OFFSET SIZE FIELD
//        0    4 Handle    cell reference cached from the last read or write;
//                         0 = not looked up yet; never compared
//        4    1 CellType  1 note, 2 folder, 3 note-shaped service object
//        5    4 Name      internal name code of the object
//        9    2 Vers      version of the object (0 for everything we create)
//       11    1 Secta     section number inside the object
//       12    2 Reserved  always 0
#pragma once

#include <cstdint>
#include <string>

namespace pelinor {

// The fields of the packed record are unaligned: read them by value (or
// through ZIPName and the like); never bind a reference to one, as generic
// code such as std::max or a test macro would.
#pragma pack(push, 1)
struct TZIP {
  std::uint32_t Handle = 0;
  std::uint8_t CellType = 0;
  std::uint32_t Name = 0;
  std::uint16_t Vers = 0;
  std::uint8_t Secta = 0;
  std::uint16_t Reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(TZIP) == 14, "a ZIP is stored as 14 packed bytes");

inline constexpr std::size_t kZIPSize = sizeof(TZIP);

inline constexpr std::uint8_t kCellNote = 1;
inline constexpr std::uint8_t kCellFolder = 2;
inline constexpr std::uint8_t kCellService = 3;
inline constexpr std::uint8_t kGlobalSecta = 200;

// No object: all bytes zero.
inline constexpr TZIP _NoZIP{};
// The database's global record.
inline constexpr TZIP _GlobalZIP{0, kCellFolder, 0, 0, kGlobalSecta, 0};

// Empty when it has no cell type, or neither name nor version. Inline:
// walks over long lists compare ZIPs many times per object.
inline bool IsNoZIP(const TZIP& z) { return z.CellType == 0 || (z.Name == 0 && z.Vers == 0); }
// Same object: both empty, or equal Name, Vers and CellType.
inline bool SameZIP(const TZIP& a, const TZIP& b) {
  const bool a_empty = IsNoZIP(a);
  const bool b_empty = IsNoZIP(b);
  if (a_empty || b_empty) return a_empty && b_empty;
  return a.Name == b.Name && a.Vers == b.Vers && a.CellType == b.CellType;
}
// What SameZIP compares, as one number: a key for hashing objects.
inline std::uint64_t ZIPKey(const TZIP& z) {
  return (std::uint64_t{z.CellType} << 48) | (std::uint64_t{z.Vers} << 32) | z.Name;
}
TZIP MakeZIP(std::uint8_t cell_type, std::uint32_t name, std::uint16_t vers);
inline std::uint8_t ZIPCellType(const TZIP& z) { return z.CellType; }
inline std::uint32_t ZIPName(const TZIP& z) { return z.Name; }
std::string ZIPToText(const TZIP& z);
std::string ZIPToShortText(const TZIP& z);

// Little-endian encoding of the stored form.
void EncodeZIP(const TZIP& z, std::uint8_t* out);
TZIP DecodeZIP(const std::uint8_t* in);

}  // namespace pelinor
