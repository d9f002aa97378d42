/*
 * Packs and unpacks the 23-byte section header, and computes its checksum from the counted header
 * fields and the body bytes.
 */
#include "objectstore/section_head.h"

#include <algorithm>

#include "storage/esf_format.h"

namespace pelinor {

void EncodeHead(const TSectionHead& head, std::uint8_t* out) {
  esf::PutU16(out, head.SectaLen);
  esf::PutU16(out + 2, head.CheckSum);
  out[4] = head.SectaType;
  esf::PutU16(out + 5, head.CompatVer);
  esf::PutU16(out + 7, head.SectaVer);
  std::copy(head.Reserved.begin(), head.Reserved.end(), out + 9);
}

TSectionHead DecodeHead(const std::uint8_t* in) {
  TSectionHead head;
  head.SectaLen = esf::GetU16(in);
  head.CheckSum = esf::GetU16(in + 2);
  head.SectaType = in[4];
  head.CompatVer = esf::GetU16(in + 5);
  head.SectaVer = esf::GetU16(in + 7);
  std::copy(in + 9, in + 9 + head.Reserved.size(), head.Reserved.begin());
  return head;
}

std::uint16_t ComputeCheckSum(const TSectionHead& head, std::span<const std::uint8_t> body) {
  // The sum runs in 32 bits and is cut to 16 at the end. Type 1, versions 100 and 100 and SectaLen
  // 57 start it at 258.
  std::uint32_t sum = head.SectaType + head.CompatVer + head.SectaVer + head.SectaLen;
  for (std::uint8_t b : body) sum += b;
  return static_cast<std::uint16_t>(sum);
}

}  // namespace pelinor
