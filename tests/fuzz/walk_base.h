// Opens a byte buffer as a base and reads everything in it: the file
// layout, every atom, the cell tree and every section of every object
// through the object store's read operations. Used by the fuzzer and by the
// regression test over the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelinor::fuzz {

// Returns normally for any input; only the exceptions the engine and the
// object store are allowed to raise are caught inside.
void WalkBase(const std::uint8_t* data, std::size_t size);

}  // namespace pelinor::fuzz
