// libFuzzer entry: every input is the journal found beside a base at its
// opening.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "journal_recovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = pelinor::fuzz::RecoverWithJournal(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
