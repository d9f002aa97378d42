// libFuzzer entry: every input is a section body (or header) for the
// decoder its first byte chooses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "section_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = pelinor::fuzz::DecodeSection(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
