// libFuzzer entry: every input is opened as a base and walked.
#include <cstddef>
#include <cstdint>

#include "walk_base.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelinor::fuzz::WalkBase(data, size);
  return 0;
}
