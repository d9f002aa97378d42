// Splits a fuzz input into the bodies of several cells: each chunk is a
// 16-bit length and that many bytes (cut short at the end of the input).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objectstore/section_bodies.h"
#include "storage/esf_format.h"

namespace pelinor::fuzz {

inline std::vector<TBytes> CellChunks(const std::uint8_t* data, std::size_t size) {
  std::vector<TBytes> chunks;
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::size_t length = std::min<std::size_t>(esf::GetU16(data + at), size - at - 2);
    chunks.emplace_back(data + at + 2, data + at + 2 + length);
    at += 2 + length;
  }
  return chunks;
}

}  // namespace pelinor::fuzz
