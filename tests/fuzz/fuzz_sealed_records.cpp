// libFuzzer entry: every input is a sealed record at a place, or a seal
// header, as its first byte chooses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sealed_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = pelinor::fuzz::DecodeSealed(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
