// libFuzzer entry: every input is read as an HTTP response and put through
// the message parsers.
#include <cstddef>
#include <cstdint>

#include "walk_http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelinor::fuzz::WalkHttpResponse(data, size);
  return 0;
}
