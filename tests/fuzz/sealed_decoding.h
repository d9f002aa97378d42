// Feeds a byte buffer to the decoders of an encrypted base: a sealed record
// at a place (opened with the fuzz key) or a seal header, chosen by its
// first byte. Used by the sealed records' fuzz target and by the regression
// test over its kept inputs.
//
// Input: byte 0 even: a sealed record; byte 1 gives the number of keys of
// its place (modulo 5), then the keys (4 bytes each, little-endian), then
// the record. Byte 0 odd: the rest is a seal header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "objectstore/seal_key.h"

namespace pelinor::fuzz {

// The key every kept sealed record was made with.
std::shared_ptr<const TSealKey> FuzzKey();

// Empty when every rule held, else the rule the input broke: a record that
// opens seals again (with its own nonce, at its place) to the same bytes and
// holds as many bytes as it was given less the nonce and tag; a header that
// decodes encodes back to the same bytes.
std::string DecodeSealed(const std::uint8_t* data, std::size_t size);

}  // namespace pelinor::fuzz
