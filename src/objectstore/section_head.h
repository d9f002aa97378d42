// The stored form of a section: a 23-byte header followed by the body.
//
//   OFFSET SIZE FIELD
//        0    2 SectaLen   total stored length, header included (23 + body)
//        2    2 CheckSum   see ComputeCheckSum
//        4    1 SectaType  type code of the class that wrote it
//        5    2 CompatVer  lowest data version of a reader that can read it
//        7    2 SectaVer   data version of the writer
//        9   14 Reserved   zero in new sections, kept on rewrite
//       23    n body
//
// CompatVer and SectaVer are 100 in new sections and kept on rewrite; a
// reader refuses a section whose CompatVer is above its own data version.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pelinor {

inline constexpr std::size_t kSectionHeadSize = 23;
inline constexpr std::uint16_t kDataVersion = 100;
// SectaLen is 16 bits wide, so this is the longest body a section can have.
inline constexpr std::size_t kMaxSectionBody = 0xFFFF - kSectionHeadSize;

struct TSectionHead {
  std::uint16_t SectaLen = kSectionHeadSize;
  std::uint16_t CheckSum = 0;
  std::uint8_t SectaType = 0;
  std::uint16_t CompatVer = kDataVersion;
  std::uint16_t SectaVer = kDataVersion;
  std::array<std::uint8_t, 14> Reserved{};
};

void EncodeHead(const TSectionHead& head, std::uint8_t* out);
TSectionHead DecodeHead(const std::uint8_t* in);

// 16-bit wrap-around sum of every body byte, SectaType, CompatVer, SectaVer
// and SectaLen. The CheckSum field and the reserved bytes are not summed.
std::uint16_t ComputeCheckSum(const TSectionHead& head, std::span<const std::uint8_t> body);

}  // namespace pelinor
