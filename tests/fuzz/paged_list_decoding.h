// Feeds a byte buffer to the reader of long ZIP lists: a directory and the
// pages it names, then plans the pages again for the list read with one
// item appended and one taken. Used by the paged lists' fuzz target and by
// the regression test over its kept inputs.
//
// Input: byte 0 the list's section number; then chunks, each a u16 length
// (little-endian) and that many bytes: the first chunk is the directory's
// body, the others are the stored pages, handed out in the order they are
// asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelinor::fuzz {

// Empty when every rule held, else the rule the input broke: an accepted
// list has the items its directory counts, its directory encodes back to
// its bytes, and every page re-encoded from its items decodes to them; a
// plan for the changed list covers its items in order with pages of the
// list, distinct keys and no page longer than a section, and frees only
// keys it no longer uses.
std::string DecodePagedListInput(const std::uint8_t* data, std::size_t size);

}  // namespace pelinor::fuzz
