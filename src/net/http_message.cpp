/*
 * Text handling for HTTP/1.x messages. It splits and normalises request URLs and forms the request
 * header, and it splits a received header into a status line and "Name=Value" fields. It also
 * reads versions, status codes, chunk sizes and content lengths. Outgoing URLs and fields are
 * checked so they cannot add lines or words to the request. Received text is quoted with escapes
 * before it goes into an error message.
 */
#include "net/http_message.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace pelinor {
namespace {

constexpr std::uint64_t kSaturation = std::uint64_t{1} << 62;

// Refuses every byte at or below space, and DEL, so a URL cannot split the request line into more
// words or lines.
bool IsRequestLineSafe(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

bool IsFieldValueSafe(std::string_view text) {
  // Only CR and LF are refused, which keeps a field on one header line.
  return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Parses digits of the given base, saturating instead of overflowing.
std::uint64_t SaturatingNumber(std::string_view digits, int base) {
  std::uint64_t value = 0;
  for (char c : digits) {
    // Letters count from 10 in either case; callers pass only digits already checked for the base.
    int digit = std::isdigit(static_cast<unsigned char>(c))
                    ? c - '0'
                    : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > kSaturation) return UINT64_MAX;
  }
  return value;
}

std::optional<std::pair<int, int>> SplitVersion(std::string_view text) {
  // At least the 8 characters of "HTTP/1.0"; the "HTTP/" prefix is compared without case.
  if (text.size() < 8 || !EqualsIgnoreCase(text.substr(0, 5), "HTTP/")) return std::nullopt;
  std::string_view numbers = text.substr(5);
  auto dot = numbers.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view major = numbers.substr(0, dot), minor = numbers.substr(dot + 1);
  // Parts are capped at three digits before std::stoi.
  if (!IsDigits(major) || !IsDigits(minor) || major.size() > 3 || minor.size() > 3)
    return std::nullopt;
  return std::pair{std::stoi(std::string(major)), std::stoi(std::string(minor))};
}

int ParsePort(std::string_view text) {
  // At most five digits before std::stoi; 0 means a bad port, covering "0" itself and anything
  // above 65535.
  if (!IsDigits(text) || text.size() > 5) return 0;
  int port = std::stoi(std::string(text));
  return port <= 65535 ? port : 0;
}

}  // namespace

std::string_view TrimHttpSpace(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string QuoteReceived(std::string_view text, std::size_t limit) {
  std::string quoted;
  // Quotes at most limit bytes, shown as escapes for CR, LF and other control bytes so the text
  // stays on one line; "..." marks a cut.
  for (char c : text.substr(0, limit)) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  if (text.size() > limit) quoted += "...";
  return quoted;
}

THttpTarget SplitHttpUrl(std::string_view url, int default_port) {
  if (!IsRequestLineSafe(url))
    throw EHttpClientError("Bad URL: \"" + QuoteReceived(url) + "\" (spaces or control characters)");
  THttpTarget target;
  target.Port = default_port;
  std::string_view rest = url;
  if (auto at = rest.find("://"); at != std::string_view::npos) {
    target.Scheme = std::string(rest.substr(0, at + 1));
    rest.remove_prefix(at + 3);
  }
  rest = rest.substr(0, rest.find('#'));  // a fragment is never sent
  std::string_view host = rest.substr(0, rest.find_first_of("/?"));
  if (host.size() < rest.size()) {
    const std::string_view path = rest.substr(host.size());
    // A query straight after the host asks for the root's query.
    target.Path = path.front() == '?' ? std::string("/").append(path) : std::string(path);
  }
  if (auto colon = host.find(':'); colon != std::string_view::npos) {
    // An empty, non-numeric or out-of-range port is refused, e.g. "h:" or "h:70000".
    target.Port = ParsePort(host.substr(colon + 1));
    if (target.Port == 0) throw EHttpClientError("Bad port in URL: \"" + QuoteReceived(url) + "\"");
    host = host.substr(0, colon);
  }
  if (host.empty()) throw EHttpClientError("Bad URL: \"" + QuoteReceived(url) + "\" (no host)");
  target.Host = std::string(host);
  if (target.Scheme.empty()) target.Scheme = "http:";
  target.URL = target.Scheme + "//" + target.Host;
  if (target.Port != 80) target.URL.append(":").append(std::to_string(target.Port));
  if (target.Path != "/") target.URL += target.Path;
  return target;
}

std::optional<int> CompareHttpVersions(std::string_view a, std::string_view b) {
  auto va = SplitVersion(a), vb = SplitVersion(b);
  if (!va || !vb) return std::nullopt;
  // Major differences give ±10 and minor ones ±1; a caller that only needs the order checks the
  // sign.
  if (va->first != vb->first) return va->first > vb->first ? 10 : -10;
  if (va->second != vb->second) return va->second > vb->second ? 1 : -1;
  return 0;
}

std::string FormRequestHeader(std::string_view method, const THttpTarget& target,
                              std::string_view version, bool via_proxy,
                              const std::vector<std::string>& fields, std::int64_t body_bytes) {
  // An origin server is asked for the path alone: many servers (Python's
  // http.server among them) take a full URL there for a path and answer
  // 404. Only a proxy needs the full URL. HTTP/1.0 requests carry the Host
  // field too, or a server with several sites on one address cannot tell
  // which site is meant.
  std::string text(method);
  text.append(" ").append(via_proxy ? target.URL : target.Path).append(" ").append(version);
  text.append(kCrLf).append("Host: ").append(target.Host);
  // The port appears only when it is not 80, as in the rebuilt URL.
  if (target.Port != 80) text.append(":").append(std::to_string(target.Port));
  text.append(kCrLf);
  // A negative body_bytes leaves Content-length out.
  if (body_bytes >= 0) text.append("Content-length: ").append(std::to_string(body_bytes)).append(kCrLf);
  for (const std::string& field : fields) {
    auto equals = field.find('=');
    // A field without "=" is sent with an empty value, while an empty name is refused.
    std::string_view name = std::string_view(field).substr(0, equals);
    std::string_view value =
        equals == std::string::npos ? std::string_view() : std::string_view(field).substr(equals + 1);
    if (!IsFieldValueSafe(field) || name.empty())
      throw EHttpClientError("Bad request field: \"" + QuoteReceived(field) + "\"");
    text.append(name).append(": ").append(value).append(kCrLf);
  }
  text.append(kCrLf);
  return text;
}

THttpMessageHeaderParser::THttpMessageHeaderParser(std::string_view header) {
  std::size_t start = 0;
  bool first = true;
  // The first line is the status line; the lines after it are fields until the first empty line.
  while (start < header.size()) {
    std::size_t end = header.find(kCrLf, start);
    std::string_view line = header.substr(start, end == std::string_view::npos ? end : end - start);
    start = end == std::string_view::npos ? header.size() : end + 2;
    if (first) {
      status_line_ = std::string(TrimHttpSpace(line));
      first = false;
      continue;
    }
    if (line.empty()) break;
    // A line starting with space or tab continues the previous field. It is joined with one space
    // unless that field's value is still empty, and it is dropped when no field precedes it.
    if (line.front() == ' ' || line.front() == '\t') {
      std::string_view more = TrimHttpSpace(line);
      if (!fields_.empty() && !more.empty()) {
        std::string& last = fields_.back();
        if (last.back() != '=') last += ' ';
        last += more;
      }
      continue;
    }
    // A line without a colon becomes a field with an empty value, e.g. "junk" gives "junk=".
    auto colon = line.find(':');
    std::string_view name = TrimHttpSpace(line.substr(0, colon));
    std::string_view value =
        colon == std::string_view::npos ? std::string_view() : TrimHttpSpace(line.substr(colon + 1));
    fields_.push_back(std::string(name) + "=" + std::string(value));
  }
}

THttpStatusLine ParseStatusLine(std::string_view line, std::string_view header) {
  auto bad = [&] {
    return EHttpClientError("Bad status line: \"" + QuoteReceived(line) + "\" in header \r\n\"" +
                            QuoteReceived(header, 2000) + "\"");
  };
  auto space = line.find(' ');
  if (space == std::string_view::npos) throw bad();
  THttpStatusLine result;
  result.Version = std::string(TrimHttpSpace(line.substr(0, space)));
  std::string_view rest = TrimHttpSpace(line.substr(space + 1));
  std::string_view code = rest.substr(0, rest.find(' '));
  // The code must be exactly three digits, so "HTTP/1.1 2000 OK" and "HTTP/1.1 OK" are refused.
  if (code.size() != 3 || !IsDigits(code)) throw bad();
  result.Code = std::stoi(std::string(code));
  // The reason may be empty: "HTTP/1.1 204" gives code 204 and no reason.
  result.Reason = std::string(TrimHttpSpace(rest.substr(code.size())));
  return result;
}

std::optional<std::string> FindField(const std::vector<std::string>& fields,
                                     std::string_view name) {
  for (const std::string& field : fields) {
    auto equals = field.find('=');
    // Names are compared without case and the first match wins, so a repeated field yields its
    // first value.
    if (EqualsIgnoreCase(std::string_view(field).substr(0, equals), name))
      return equals == std::string::npos ? std::string() : field.substr(equals + 1);
  }
  return std::nullopt;
}

std::uint64_t ParseChunkSize(std::string_view line) {
  // Chunk extensions after ';' are dropped, e.g. "1a;name=v" gives 26.
  std::string_view size = TrimHttpSpace(line.substr(0, line.find(';')));
  bool hex = !size.empty() && std::all_of(size.begin(), size.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  });
  if (!hex) throw EHttpClientError("Bad chunk size: \"" + QuoteReceived(line) + "\"");
  return SaturatingNumber(size, 16);
}

std::uint64_t ParseContentLength(std::string_view value) {
  std::string_view digits = TrimHttpSpace(value);
  if (!IsDigits(digits)) throw EHttpClientError("Bad Content-Length: \"" + QuoteReceived(value) + "\"");
  return SaturatingNumber(digits, 10);
}

bool StatusHasNoBody(int code) { return (code >= 100 && code < 200) || code == 204 || code == 304; }

}  // namespace pelinor
