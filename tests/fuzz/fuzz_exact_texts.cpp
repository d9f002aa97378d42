// libFuzzer entry: every input is an exact-text record's head and parts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "exact_text_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = pelinor::fuzz::DecodeExactTextInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
