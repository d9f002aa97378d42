// libFuzzer entry: every input is a long ZIP list's directory and pages.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "paged_list_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = pelinor::fuzz::DecodePagedListInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
