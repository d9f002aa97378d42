// The text side of HTTP/1.x, as pure functions over strings: splitting a
// URL, forming the request header, comparing versions, parsing the response
// header, its status line and the lengths a response announces. A server is
// not trusted: every malformed value raises EHttpClientError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_types.h"

namespace pelinor {

inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kHighestHttpVersion = "HTTP/1.1";

// A URL taken apart, with URL rebuilt in its canonical form:
// scheme + "//" + host [+ ":" + port unless 80] [+ path unless "/"].
// The path keeps the query ("/a?b"); the fragment ("#c") is dropped.
struct THttpTarget {
  std::string Scheme;  // with its colon ("http:"); "http:" when the URL had none
  std::string Host;
  int Port = 80;
  std::string Path = "/";
  std::string URL;
};

// `default_port` applies when the URL names none. Raises for an empty host,
// a bad port or characters that cannot stand in a request line.
THttpTarget SplitHttpUrl(std::string_view url, int default_port);

// ±10 when the major versions differ, ±1 when the minor ones do, else 0;
// nothing when either text is not of the form HTTP/major.minor.
std::optional<int> CompareHttpVersions(std::string_view a, std::string_view b);

// The request line and header fields, ending with the empty line: the path
// (the full URL through a proxy) and the Host field, in every version.
// `fields` are "Name=Value" texts. body_bytes ≥ 0 adds "Content-length".
std::string FormRequestHeader(std::string_view method, const THttpTarget& target,
                              std::string_view version, bool via_proxy,
                              const std::vector<std::string>& fields, std::int64_t body_bytes);

// Splits a response header into its status line and its fields, each field
// as "Name=Value" with the value trimmed; a line that begins with a space or
// a tab continues the previous value.
class THttpMessageHeaderParser {
 public:
  explicit THttpMessageHeaderParser(std::string_view header);
  const std::string& StatusLine() const { return status_line_; }
  const std::vector<std::string>& Fields() const { return fields_; }

 private:
  std::string status_line_;
  std::vector<std::string> fields_;
};

struct THttpStatusLine {
  std::string Version = "HTTP/1.0";
  int Code = 0;
  std::string Reason;
};

// Raises "Bad status line: …" when there is no space or no 3-digit code.
THttpStatusLine ParseStatusLine(std::string_view line, std::string_view header);

// The value of the first field of that name (case ignored), if any.
std::optional<std::string> FindField(const std::vector<std::string>& fields,
                                     std::string_view name);

// A chunk-size line ("1A;ext=1"): the hexadecimal size before any ";".
// Values past 2^62 come back as UINT64_MAX; a text that is no size raises.
std::uint64_t ParseChunkSize(std::string_view line);

// A Content-Length value: decimal digits only; past 2^62 gives UINT64_MAX.
std::uint64_t ParseContentLength(std::string_view value);

// Responses that never have a body (1xx, 204, 304).
bool StatusHasNoBody(int code);

std::string_view TrimHttpSpace(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The text of a received value as a message quotes it: control characters
// escaped and long texts cut.
std::string QuoteReceived(std::string_view text, std::size_t limit = 200);

}  // namespace pelinor
