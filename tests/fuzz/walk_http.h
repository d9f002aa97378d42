// Reads a byte buffer as an HTTP response the way the client's reader cuts
// it up (header lines to the empty line, then the body's framing) and puts
// every piece through the pure message parsers: status line, header fields,
// Content-Length, chunk-size lines, and the Location of a redirect as a
// URL. Used by the fuzzer and by the test over the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelinor::fuzz {

// Returns normally for any input: the parsers may only raise
// EHttpClientError, which is caught; anything else escapes, and a broken
// invariant of a parsed value aborts.
void WalkHttpResponse(const std::uint8_t* data, std::size_t size);

}  // namespace pelinor::fuzz
