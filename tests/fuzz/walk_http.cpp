#include "walk_http.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "net/http_message.h"

namespace pelinor::fuzz {
namespace {

// Bounds that keep one input quick: a body of many tiny chunks is walked
// only this far.
constexpr int kMaxChunks = 4096;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Lines end in CR LF only; a lone CR or LF is an ordinary byte of a line.
bool HasLineBreak(std::string_view text) { return text.find(kCrLf) != std::string_view::npos; }

bool IsRequestLineSafe(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// Takes one line ending in CR LF off the front of `rest`; false when the
// input ends first (the reader's "connection closed").
bool TakeLine(std::string_view& rest, std::string_view& line) {
  auto end = rest.find("\r\n");
  if (end == std::string_view::npos) return false;
  line = rest.substr(0, end);
  rest.remove_prefix(end + 2);
  return true;
}

// The header text as the reader collects it: empty lines before the status
// line skipped, lines up to the empty one, each with its CR LF.
bool TakeHeader(std::string_view& rest, std::string& header) {
  std::string_view line;
  do {
    if (!TakeLine(rest, line)) return false;
  } while (line.empty());
  while (!line.empty()) {
    header.append(line).append(kCrLf);
    if (!TakeLine(rest, line)) return false;
  }
  header.append(kCrLf);
  return true;
}

void CheckFields(const THttpMessageHeaderParser& parser) {
  Require(!HasLineBreak(parser.StatusLine()));
  for (const std::string& field : parser.Fields()) {
    auto equals = field.find('=');
    Require(equals != std::string::npos);
    Require(!HasLineBreak(field));
    // A field's own name finds a value (the first field of that name).
    Require(FindField(parser.Fields(), std::string_view(field).substr(0, equals)).has_value());
  }
}

void CheckStatusLine(const THttpMessageHeaderParser& parser, const std::string& header) {
  THttpStatusLine status = ParseStatusLine(parser.StatusLine(), header);
  Require(status.Code >= 0 && status.Code <= 999);
  Require(!HasLineBreak(status.Reason) && !HasLineBreak(status.Version));
}

// A redirect target is a server's word: splitting it either fails cleanly
// or gives a URL, a path and a host that can stand in a request.
void CheckLocation(const THttpMessageHeaderParser& parser) {
  auto location = FindField(parser.Fields(), "Location");
  if (!location) return;
  THttpTarget target = SplitHttpUrl(*location, 80);
  Require(IsRequestLineSafe(target.URL) && IsRequestLineSafe(target.Path) &&
          IsRequestLineSafe(target.Host));
  Require(target.Path.front() == '/');
  Require(target.Port > 0 && target.Port <= 65535 && !target.Host.empty());
}

void WalkChunks(std::string_view rest) {
  std::string_view line;
  for (int chunk = 0; chunk < kMaxChunks && TakeLine(rest, line); ++chunk) {
    std::uint64_t size = ParseChunkSize(line);
    if (size == 0) return;
    if (size >= rest.size()) return;
    rest.remove_prefix(static_cast<std::size_t>(size));
    if (!TakeLine(rest, line) || !line.empty()) return;
  }
}

void WalkBody(const THttpMessageHeaderParser& parser, std::string_view rest) {
  auto encoding = FindField(parser.Fields(), "Transfer-Encoding");
  if (encoding && EqualsIgnoreCase(TrimHttpSpace(*encoding), "chunked")) {
    WalkChunks(rest);
    return;
  }
  if (auto length = FindField(parser.Fields(), "Content-Length")) ParseContentLength(*length);
}

template <typename F>
void Guarded(F f) {
  try {
    f();
  } catch (const EHttpClientError&) {
  }
}

}  // namespace

void WalkHttpResponse(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view rest = input;
  std::string header;
  if (!TakeHeader(rest, header)) {
    // A header cut off: the reader only quotes it in its message.
    Require(QuoteReceived(input, 2000).find('\r') == std::string::npos);
    return;
  }
  THttpMessageHeaderParser parser(header);
  CheckFields(parser);
  Guarded([&] { CheckStatusLine(parser, header); });
  Guarded([&] { CheckLocation(parser); });
  Guarded([&] { WalkBody(parser, rest); });
}

}  // namespace pelinor::fuzz
