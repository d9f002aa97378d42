// Feeds a byte buffer to one of the section-body decoders (and to the
// section header's), chosen by its first byte. Used by the sections' fuzz
// target and by the regression test over its kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelinor::fuzz {

// Decoders in the order of the selector byte (taken modulo their count).
inline constexpr const char* kSectionDecoders[] = {"root table", "ZIP list", "folder", "note",
                                                   "note text", "attachments", "global", "header"};

// Empty when every rule held, else the rule the input broke: a body a
// decoder accepts encodes back to the same bytes (attachments: to a prefix
// of them, since bytes after the last attachment are ignored), and decoding
// that again gives the same record.
std::string DecodeSection(const std::uint8_t* data, std::size_t size);

}  // namespace pelinor::fuzz
