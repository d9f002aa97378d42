// Reads a byte buffer as the rollback journal beside an in-memory base and
// lets the opening's recovery act on it. Used by the journal's fuzz target
// and by the regression test over its kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelinor::fuzz {

// Empty when every rule held, else the rule the input broke: a journal the
// decoder accepts encodes back to the same bytes; recovery writes nothing
// past the journal's old length, puts back exactly its old bytes and cuts
// the base to that length; a torn or foreign journal is discarded and the
// base left as it was; the journal is gone afterwards.
std::string RecoverWithJournal(const std::uint8_t* data, std::size_t size);

}  // namespace pelinor::fuzz
