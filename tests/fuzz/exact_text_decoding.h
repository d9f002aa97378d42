// Feeds a byte buffer to the reader of exact-text records: a head and the
// parts it names, then writes the entries read again. Used by the record's
// fuzz target and by the regression test over its kept inputs.
//
// Input: chunks, each a u16 length (little-endian) and that many bytes: the
// first chunk is the head's stored bytes, the others are the stored parts,
// handed out in the order they are asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelinor::fuzz {

// Empty when every rule held, else the rule the input broke: an accepted
// record has entries in ascending distinct fields with valid UTF-8 texts,
// asked only for the part keys its head names, and written again (cells
// no longer than a section) it reads back the same; a refused one leaves
// no entries and says why.
std::string DecodeExactTextInput(const std::uint8_t* data, std::size_t size);

}  // namespace pelinor::fuzz
