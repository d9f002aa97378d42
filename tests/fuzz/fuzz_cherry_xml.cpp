// libFuzzer entry: every input is a CherryTree document's XML, and the same bytes as one node's rich text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "note_file_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = pelinor::fuzz::DecodeCherryXmlInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
