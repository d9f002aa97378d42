// libFuzzer entry: every input is a Markdown note's text (its front matter and body).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "note_file_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = pelinor::fuzz::DecodeMarkdownNoteInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
