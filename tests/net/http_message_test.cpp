/*
 * Unit tests for the HTTP helpers: splitting and rebuilding URLs, comparing version strings,
 * forming request heads, parsing response heads, chunk sizes and content lengths, merging status
 * records in THttpStatusQueue, and parsing proxy settings. Each table-driven test runs its cases
 * under SCOPED_TRACE, so a failure names the input that caused it. Bad input is expected to throw
 * EHttpClientError. Proxy settings are the exception: for them, bad input yields an empty
 * optional.
 */
#include "net/http_message.h"

#include <gtest/gtest.h>

#include "net/http_status_queue.h"
#include "net/proxy_setting.h"

namespace pelinor {
namespace {

TEST(HttpUrl, SplitAndRebuild) {
  struct Case {
    const char* url;
    const char* host;
    int port;
    const char* path;
    const char* rebuilt;
  } cases[] = {
      {"http://H:8080/a/b", "H", 8080, "/a/b", "http://H:8080/a/b"},
      {"http://example.org", "example.org", 80, "/", "http://example.org"},
      {"example.org/x", "example.org", 80, "/x", "http://example.org/x"},
      {"http://example.org:80/", "example.org", 80, "/", "http://example.org"},
      {"ftp://files.test/p", "files.test", 80, "/p", "ftp://files.test/p"},
      {"http://h:81/p.deb?channel=stable#top", "h", 81, "/p.deb?channel=stable",
       "http://h:81/p.deb?channel=stable"},
      {"http://h?channel=stable", "h", 80, "/?channel=stable", "http://h/?channel=stable"},
      {"http://h#top", "h", 80, "/", "http://h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    THttpTarget t = SplitHttpUrl(c.url, 80);
    EXPECT_EQ(t.Host, c.host);
    EXPECT_EQ(t.Port, c.port);
    EXPECT_EQ(t.Path, c.path);
    EXPECT_EQ(t.URL, c.rebuilt);
  }
  EXPECT_EQ(SplitHttpUrl("http://h/", 8000).URL, "http://h:8000");
}

// Each input must be rejected: an empty host; an empty, zero, out-of-range or non-numeric port; a
// space or CR LF in the path; and the empty string.
TEST(HttpUrl, BadUrlsRaise) {
  const char* cases[] = {
      "http:///path", "http://h:/", "http://h:0/", "http://h:65536/", "http://h:8x/",
      "http://h/a b", "http://h/a\r\nX-Injected: 1", "",
  };
  for (const char* url : cases) {
    SCOPED_TRACE(url);
    EXPECT_THROW(SplitHttpUrl(url, 80), EHttpClientError);
  }
}

// The exact values are pinned, not just their signs: older gives -1, equal gives 0, a newer minor
// gives 1, and HTTP/2.0 against HTTP/1.1 gives 10. The prefix matches regardless of case. A
// version without a minor number, or with a non-digit, gives nullopt.
TEST(HttpVersion, Comparison) {
  EXPECT_EQ(CompareHttpVersions("HTTP/1.0", "HTTP/1.1"), -1);
  EXPECT_EQ(CompareHttpVersions("HTTP/1.1", "HTTP/1.1"), 0);
  EXPECT_EQ(CompareHttpVersions("HTTP/2.0", "HTTP/1.1"), 10);
  EXPECT_EQ(CompareHttpVersions("http/1.2", "HTTP/1.1"), 1);
  EXPECT_EQ(CompareHttpVersions("HTTP/1", "HTTP/1.1"), std::nullopt);
  EXPECT_EQ(CompareHttpVersions("HTTP/x.1", "HTTP/1.1"), std::nullopt);
}

// Fields are given as Name=value and written as "Name: value" lines. The last argument is the body
// length: -1 writes no length field, and 5 writes "Content-length: 5". Host shows H:8080 here but
// plain h for port 80. A field holding CR LF throws instead of becoming two lines.
TEST(HttpRequest, RequestLineAndHostField) {
  THttpTarget target = SplitHttpUrl("http://H:8080/a/b?c=d", 80);
  std::vector<std::string> fields{"Accept=*/*"};
  // The server itself gets the path, a proxy the full URL; both the Host
  // field, whatever the version.
  struct Case {
    const char* version;
    bool proxy;
    const char* expected;
  } cases[] = {
      {"HTTP/1.1", false, "GET /a/b?c=d HTTP/1.1\r\nHost: H:8080\r\nAccept: */*\r\n\r\n"},
      {"HTTP/1.1", true,
       "GET http://H:8080/a/b?c=d HTTP/1.1\r\nHost: H:8080\r\nAccept: */*\r\n\r\n"},
      {"HTTP/1.0", false, "GET /a/b?c=d HTTP/1.0\r\nHost: H:8080\r\nAccept: */*\r\n\r\n"},
      {"HTTP/1.0", true,
       "GET http://H:8080/a/b?c=d HTTP/1.0\r\nHost: H:8080\r\nAccept: */*\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.proxy ? " proxy" : ""));
    EXPECT_EQ(FormRequestHeader("GET", target, c.version, c.proxy, fields, -1), c.expected);
  }
  EXPECT_EQ(FormRequestHeader("GET", SplitHttpUrl("http://h/", 80), "HTTP/1.1", false, {}, 5),
            "GET / HTTP/1.1\r\nHost: h\r\nContent-length: 5\r\n\r\n");
  EXPECT_THROW(FormRequestHeader("GET", target, "HTTP/1.1", false, {"X=a\r\nY: b"}, -1),
               EHttpClientError);
}

// The status line and field values are trimmed of surrounding blanks. A line starting with a tab
// continues the previous field and is joined with one space. A line without a colon becomes a
// field with an empty value. Parsing stops at the first empty line, so After is never seen. Fields
// come back as Name=value strings, and FindField matches names regardless of case.
TEST(HttpHeaderParser, StatusLineFieldsAndContinuations) {
  THttpMessageHeaderParser parser(
      "  HTTP/1.1 200 OK \r\n"
      "Content-Type:  text/plain \r\n"
      "X-Long: first\r\n"
      "\t second\r\n"
      "NoColon\r\n"
      "Empty:\r\n"
      "\r\n"
      "After: ignored\r\n");
  EXPECT_EQ(parser.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(parser.Fields(), (std::vector<std::string>{"Content-Type=text/plain",
                                                       "X-Long=first second", "NoColon=",
                                                       "Empty="}));
  EXPECT_EQ(FindField(parser.Fields(), "content-TYPE"), "text/plain");
  EXPECT_EQ(FindField(parser.Fields(), "Missing"), std::nullopt);
}

// The second argument is the whole header; the error message quotes it with its CR and LF written
// as \r and \n. A missing reason gives an empty one. A missing, non-numeric, negative or
// four-digit code throws.
TEST(HttpHeaderParser, StatusLine) {
  THttpStatusLine line = ParseStatusLine("HTTP/1.1 404 Not Found", "");
  EXPECT_EQ(line.Version, "HTTP/1.1");
  EXPECT_EQ(line.Code, 404);
  EXPECT_EQ(line.Reason, "Not Found");
  EXPECT_EQ(ParseStatusLine("HTTP/1.0 304", "").Reason, "");
  for (const char* bad : {"HTTP/1.1", "HTTP/1.1 abc OK", "HTTP/1.1 -20 X", "HTTP/1.1 2000 X", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseStatusLine(bad, "header"), EHttpClientError);
  }
  try {
    ParseStatusLine("HTTP/1.1", "HTTP/1.1\r\n\r\n");
  } catch (const EHttpClientError& error) {
    EXPECT_STREQ(error.what(), "Bad status line: \"HTTP/1.1\" in header \r\n\"HTTP/1.1\\r\\n\\r\\n\"");
  }
}

// Chunk sizes are hex, may be surrounded by blanks, and are cut at a ';' extension (" 1a " is 26).
// Content lengths are decimal. Both saturate at UINT64_MAX instead of wrapping, and both reject
// empty or signed text. Chunk sizes also reject a 0x prefix and a second number.
TEST(HttpLengths, ChunkSizesAndContentLengths) {
  EXPECT_EQ(ParseChunkSize("5;x"), 5u);
  EXPECT_EQ(ParseChunkSize(" 1a "), 26u);
  EXPECT_EQ(ParseChunkSize("0"), 0u);
  EXPECT_EQ(ParseChunkSize("FFFFFFFFFFFFFFFFFFFFFFFF"), UINT64_MAX);
  for (const char* bad : {"", ";x", "-5", "zz", "0x10", "5 5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseChunkSize(bad), EHttpClientError);
  }
  EXPECT_EQ(ParseContentLength(" 250"), 250u);
  EXPECT_EQ(ParseContentLength("99999999999999999999999"), UINT64_MAX);
  for (const char* bad : {"", "-1", "abc", "1e3", "+5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseContentLength(bad), EHttpClientError);
  }
}

// Add returns true when it appends a new record and false when it merges into the last byte record
// not yet taken. A merge sums Count (100 + 100 + 50 = 250) and keeps the newest Received (250).
TEST(HttpStatusQueue, ByteStatusesMergeWhileNotTaken) {
  auto bytes = [](std::int64_t count, std::int64_t received) {
    THttpQueueItem item;
    item.status.Phase = THttpPhase::hpBytesRcvd;
    item.status.Count = count;
    item.status.Received = received;
    item.status.Expected = 250;
    return item;
  };
  THttpStatusQueue queue;
  EXPECT_TRUE(queue.Add(bytes(100, 100)));
  EXPECT_FALSE(queue.Add(bytes(100, 200)));
  EXPECT_FALSE(queue.Add(bytes(50, 250)));
  auto merged = queue.Take();
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->status.Count, 250);
  EXPECT_EQ(merged->status.Received, 250);
  EXPECT_TRUE(queue.Empty());
  // Once the owner has taken one, the next starts a new record; other
  // records in between stop the merging too.
  EXPECT_TRUE(queue.Add(bytes(10, 10)));
  // A chunk record between two byte records keeps them apart, so both Adds return true.
  THttpQueueItem chunk;
  chunk.status.Phase = THttpPhase::hpChunkRcvd;
  EXPECT_TRUE(queue.Add(std::move(chunk)));
  EXPECT_TRUE(queue.Add(bytes(10, 20)));
}

// The scheme and any user:password@ are dropped. Without a port the result is port 80 with
// PortGiven false. An empty value, a bad or out-of-range port, or an empty host gives no proxy.
TEST(ProxySetting, Parsing) {
  struct Case {
    const char* value;
    const char* server;  // nullptr: no proxy
    int port;
    bool port_given = true;
  } cases[] = {
      {"http://proxy.test:3128/", "proxy.test", 3128},
      {"proxy.test:8080", "proxy.test", 8080},
      {"proxy.test", "proxy.test", 80, false},
      {"http://proxy.test/", "proxy.test", 80, false},
      {"http://user:pw@proxy.test:81", "proxy.test", 81},
      {"", nullptr, 0},
      {"proxy.test:port", nullptr, 0},
      {"proxy.test:70000", nullptr, 0},
      {"http://:8080", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto proxy = ParseProxySetting(c.value);
    ASSERT_EQ(proxy.has_value(), c.server != nullptr);
    if (!proxy) continue;
    EXPECT_EQ(proxy->Server, c.server);
    EXPECT_EQ(proxy->Port, c.port);
    EXPECT_EQ(proxy->PortGiven, c.port_given);
  }
}

}  // namespace
}  // namespace pelinor
