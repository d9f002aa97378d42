/*
 * Tests THttpClient against scripted loopback servers. A request runs on a worker that posts its
 * statuses to a TPostedWorkQueue, and OnStatus and OnException fire only when the test thread
 * drains that queue with ProcessPosted, so every test pumps until the wanted statuses arrive. The
 * fixture records each status and each exception's message. The optional on_status hook lets a
 * test act from inside the handler, for instance by issuing a redirect.
 */
#include "net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "loopback_server.h"
#include "net/http_thread.h"

namespace pelinor {
namespace {

using Clock = std::chrono::steady_clock;
using P = THttpPhase;
using test::Hold;
using test::ScriptedHttpServer;
using test::Send;

// A request has ended once one of these final phases is reported.
bool Ends(THttpPhase phase) {
  return phase == P::hpDone || phase == P::hpAborted || phase == P::hpError;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // Every phase is notified by default so tests can check the whole sequence; tests that want
  // fewer set their own. Five seconds bounds any request whose test sets no time-out.
  HttpClientTest() {
    client.SetTimeOut(5000);
    client.SetNotifyPhases(THttpPhases::All());
    client.OnStatus = [this](THttpClient& sender, const THttpStatus& status) {
      statuses.push_back(status);
      if (on_status) on_status(sender, status);
    };
    client.OnException = [this](THttpClient&, std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        exceptions.push_back(e.what());
      }
    };
  }

  // Each bool adds 0 or 1, so this counts final statuses over the whole test, not per request.
  int EndedRequests() const {
    int n = 0;
    for (const auto& s : statuses) n += Ends(s.Phase);
    return n;
  }

  // Pumps the owner's queue until `done` holds; fails after 15 s.
  void PumpUntil(const std::function<bool()>& done) {
    // Statuses arrive only while the queue is pumped. The fatal assertion returns from this helper
    // alone, so the calling test carries on.
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (!done()) {
      ASSERT_LT(Clock::now(), deadline) << "timed out waiting for the client";
      owner.ProcessPosted(20);
    }
  }

  // Until `count` requests have ended and the client is idle.
  void RunToEnd(int count = 1) {
    // Waiting also for !Busy leaves the client idle on return, so the next Get is not refused as
    // busy, and a request started from a done handler is waited for too.
    PumpUntil([&] { return EndedRequests() >= count && !client.Busy(); });
  }

  std::vector<THttpPhase> Phases() const {
    std::vector<THttpPhase> phases;
    for (const auto& s : statuses) phases.push_back(s.Phase);
    return phases;
  }

  bool Seen(THttpPhase phase) const {
    for (const auto& s : statuses)
      if (s.Phase == phase) return true;
    return false;
  }

  const THttpStatus& Last() const { return statuses.back(); }

  TPostedWorkQueue owner;
  // Declared after owner, so it is built after the queue it posts to and destroyed before it.
  THttpClient client{owner};
  std::vector<THttpStatus> statuses;
  std::vector<std::string> exceptions;
  std::function<void(THttpClient&, const THttpStatus&)> on_status;
};

// One GET with every phase notified gives eight statuses in this order. Text carries the URL at
// hpStart, host:port at hpConnected, the exact bytes sent at hpReqSent and the raw header block at
// hpHeaderRcvd. ResponseField finds names case-insensitively, and ResponseFields lists Name=value
// pairs in header order.
TEST_F(HttpClientTest, ContentLengthBodyWithEveryPhase) {
  ScriptedHttpServer server({{Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: 1\r\n\r\nhello")}});
  client.Get(server.Url("/file.txt"));
  RunToEnd();
  EXPECT_EQ(Phases(), (std::vector<P>{P::hpStart, P::hpConnected, P::hpReqSent, P::hpBodySent,
                                      P::hpHeaderRcvd, P::hpBytesRcvd, P::hpBodyRcvd, P::hpDone}));
  EXPECT_EQ(statuses[0].Text, server.Url("/file.txt"));
  // At hpStart, Received equals the length of the URL held in Text.
  EXPECT_EQ(statuses[0].Received, static_cast<std::int64_t>(statuses[0].Text.size()));
  EXPECT_EQ(statuses[0].Method, "GET");
  EXPECT_EQ(statuses[1].Text, "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(statuses[2].Text, server.Requests().at(0));
  EXPECT_EQ(statuses[4].Text, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: 1\r\n\r\n");
  EXPECT_EQ(client.Body(), "hello");
  EXPECT_EQ(client.StatusCode(), 200);
  EXPECT_EQ(client.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(client.ResponseField("x-a"), "1");
  EXPECT_EQ(client.ResponseFields(), (std::vector<std::string>{"Content-Length=5", "X-A=1"}));
  EXPECT_TRUE(exceptions.empty());
}

// The client must stop where the framing ends: at Content-Length, at the zero chunk or at the
// close. Where server_keeps_open is set, the server holds the connection after sending, so waiting
// for a close would run into the time-out. A 304 has no body even without a length, and blank
// lines before the status line are skipped.
TEST_F(HttpClientTest, BodyForms) {
  struct Case {
    const char* name;
    std::string response;
    bool server_keeps_open;  // the client must not wait for the close
    int status;
    std::string body;
  } cases[] = {
      {"chunk extension",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x\r\nabcde\r\n0\r\n\r\n", true,
       200, "abcde"},
      {"two chunks",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n",
       true, 200, "abc0123456789"},
      {"close-delimited", "HTTP/1.0 200 OK\r\n\r\n" + std::string(1000, 'z'), false, 200,
       std::string(1000, 'z')},
      {"zero length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true, 200, ""},
      {"304 without length", "HTTP/1.1 304 Not Modified\r\nDate: x\r\n\r\n", true, 304, ""},
      {"404 with a body", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", true, 404,
       "gone"},
      {"leading empty lines", "\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true, 200,
       "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    statuses.clear();
    test::ServerScript script{Send(c.response)};
    if (c.server_keeps_open) script.push_back(Hold());
    ScriptedHttpServer server({script});
    client.Get(server.Url());
    RunToEnd();
    EXPECT_EQ(Last().Phase, P::hpDone) << Last().Text;
    EXPECT_EQ(client.StatusCode(), c.status);
    EXPECT_EQ(client.Body(), c.body);
  }
}

// Text numbers chunks from 1, and Count is the chunk's data size, 5 here, with its extension
// ignored.
TEST_F(HttpClientTest, ChunkStatusCountsTheChunk) {
  client.SetNotifyPhases({P::hpChunkRcvd, P::hpDone});
  ScriptedHttpServer server(
      {{Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x\r\nabcde\r\n0\r\n\r\n")}});
  client.Get(server.Url());
  RunToEnd();
  ASSERT_EQ(Phases(), (std::vector<P>{P::hpChunkRcvd, P::hpDone}));
  EXPECT_EQ(statuses[0].Text, "chunk #1");
  EXPECT_EQ(statuses[0].Count, 5);
}

// A byte status not yet taken by the owner absorbs later ones, so one status reports the whole
// body: Count, Received and Expected are all 250.
TEST_F(HttpClientTest, ByteStatusesMergeUntilTheOwnerTakesThem) {
  client.SetNotifyPhases({P::hpBytesRcvd, P::hpDone});
  ScriptedHttpServer server(
      {{Send("HTTP/1.1 200 OK\r\nContent-Length: 250\r\n\r\n" + std::string(250, 'b'))}});
  client.Get(server.Url());
  // Merged, the request posts three items: the byte status, the end of the
  // request and hpDone. Unmerged it would post three byte statuses first.
  ASSERT_TRUE(owner.WaitForPending(3, 10000));
  RunToEnd();
  ASSERT_EQ(Phases(), (std::vector<P>{P::hpBytesRcvd, P::hpDone}));
  EXPECT_EQ(statuses[0].Count, 250);
  EXPECT_EQ(statuses[0].Received, 250);
  EXPECT_EQ(statuses[0].Expected, 250);
  EXPECT_EQ(client.Body(), std::string(250, 'b'));
}

// Chunk statuses do not merge, so 3000 of them are posted. Once kMaxQueuedItems are waiting, the
// worker stops posting until the owner pumps. After pumping, every chunk status and hpDone arrive,
// 3001 in all.
TEST_F(HttpClientTest, OwnerFallingBehindHoldsTheWorkerBack) {
  // Thousands of one-byte chunks, each with its own status.
  std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (int i = 0; i < 3000; ++i) response += "1\r\nc\r\n";
  response += "0\r\n\r\n";
  ScriptedHttpServer server({{Send(response)}});
  client.SetNotifyPhases({P::hpChunkRcvd, P::hpDone});
  client.Get(server.Url());
  const auto limit = THttpThread::kMaxQueuedItems;
  ASSERT_TRUE(owner.WaitForPending(limit, 10000));
  EXPECT_FALSE(owner.WaitForPending(limit + 1, 200));  // the worker waits for the owner
  RunToEnd();
  EXPECT_EQ(statuses.size(), 3001u);
  EXPECT_EQ(statuses[2999].Text, "chunk #3000");
  EXPECT_EQ(client.Body(), std::string(3000, 'c'));
}

// Through a proxy the request line carries the absolute URL, and otherwise only the path and
// query. Host keeps the port only when the URL names one. SetReqFields takes Name=value pairs and
// sends them as Name: value lines after Host. The server's port is also the proxy port, so the
// proxy rows reach this server.
TEST_F(HttpClientTest, RequestLineAndHostField) {
  struct Case {
    const char* version;
    bool proxy;
    std::string url;  // %PORT% is the server's port
    std::string request_line;
    std::string host_line;
  } cases[] = {
      {"HTTP/1.1", false, "http://127.0.0.1:%PORT%/a/b", "GET /a/b HTTP/1.1",
       "Host: 127.0.0.1:%PORT%"},
      {"HTTP/1.0", false, "http://127.0.0.1:%PORT%/a/b?c", "GET /a/b?c HTTP/1.0",
       "Host: 127.0.0.1:%PORT%"},
      {"HTTP/1.1", true, "http://H.test:8080/a/b", "GET http://H.test:8080/a/b HTTP/1.1",
       "Host: H.test:8080"},
      {"HTTP/1.0", true, "http://H.test/a/b", "GET http://H.test/a/b HTTP/1.0", "Host: H.test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.proxy ? " through a proxy" : ""));
    ScriptedHttpServer server({{Send("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n")}});
    auto with_port = [&](std::string text) {
      if (auto at = text.find("%PORT%"); at != std::string::npos)
        text.replace(at, 6, std::to_string(server.Port()));
      return text;
    };
    client.SetHttpVersion(c.version);
    client.SetProxyServer(c.proxy ? "127.0.0.1" : "");
    client.SetProxyPort(server.Port());
    client.SetReqFields({"Accept=*/*", "If-Modified-Since=Mon, 20 Mar 2000 00:00:00 GMT"});
    client.Get(with_port(c.url));
    // statuses keeps growing across rows, so the target is one more than the ends seen so far.
    RunToEnd(EndedRequests() + 1);
    EXPECT_EQ(Last().Phase, P::hpDone) << Last().Text;
    ASSERT_EQ(server.Requests().size(), 1u);
    std::string expected = with_port(c.request_line) + "\r\n" + with_port(c.host_line) + "\r\n";
    expected += "Accept: */*\r\nIf-Modified-Since: Mon, 20 Mar 2000 00:00:00 GMT\r\n\r\n";
    EXPECT_EQ(server.Requests()[0], expected);
  }
}

// Inside the hpDone handler Busy is already false, so the handler can start the next Get itself.
// LOCATION finds the Location field regardless of case. The follow-up request goes out as
// HTTP/1.0, the client's default here.
TEST_F(HttpClientTest, RedirectIsFollowedByANewGetInsideTheDoneHandler) {
  ScriptedHttpServer target({{Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfinal")}});
  ScriptedHttpServer origin({{Send("HTTP/1.1 302 Found\r\nLocation: " + target.Url("/new") +
                                   "\r\nContent-Length: 0\r\n\r\n")}});
  client.SetNotifyPhases({P::hpDone, P::hpAborted, P::hpError});
  std::vector<bool> busy_in_done;
  on_status = [&](THttpClient& sender, const THttpStatus& status) {
    if (status.Phase != P::hpDone) return;
    busy_in_done.push_back(sender.Busy());
    int code = sender.StatusCode();
    if (code == 301 || code == 302) sender.Get(sender.ResponseField("LOCATION"));
  };
  client.Get(origin.Url());
  RunToEnd(2);
  EXPECT_EQ(busy_in_done, (std::vector<bool>{false, false}));
  EXPECT_EQ(client.StatusCode(), 200);
  EXPECT_EQ(client.Body(), "final");
  EXPECT_EQ(origin.Connections(), 1);
  EXPECT_EQ(target.Requests().at(0).substr(0, 19), "GET /new HTTP/1.0\r\n");
}

// Three Gets from the handler plus the first make four ended requests over four connections, so
// the client does not chase the 301 on its own. The scripts are set after construction because the
// Location needs the server's own URL.
TEST_F(HttpClientTest, RedirectLoopIsOneRequestPerGet) {
  ScriptedHttpServer loop;
  loop.SetScripts({{Send("HTTP/1.1 301 Moved\r\nLocation: " + loop.Url("/again") +
                         "\r\nContent-Length: 0\r\n\r\n")}});
  client.SetNotifyPhases({P::hpDone, P::hpError});
  int follow = 3;
  on_status = [&](THttpClient& sender, const THttpStatus& status) {
    if (status.Phase == P::hpDone && follow-- > 0) sender.Get(sender.ResponseField("Location"));
  };
  client.Get(loop.Url());
  RunToEnd(4);
  EXPECT_EQ(EndedRequests(), 4);
  EXPECT_EQ(loop.Connections(), 4);
}

// With nothing sent back, the request ends in hpError with Text "Time OUT", and the same text
// reaches OnException. Elapsed must be at least 250.
TEST_F(HttpClientTest, SilentServerTimesOut) {
  client.SetTimeOut(300);
  ScriptedHttpServer server({{Hold()}});
  client.Get(server.Url());
  RunToEnd();
  EXPECT_EQ(Last().Phase, P::hpError);
  EXPECT_EQ(Last().Text, "Time OUT");
  EXPECT_GE(Last().Elapsed, 250u);
  EXPECT_EQ(exceptions, (std::vector<std::string>{"Time OUT"}));
}

// While a request runs, Get and property setters throw EHttpClientError. Abort(true) finishes at
// once: right after it, Busy is false and hpAborted is already recorded without pumping, and no
// exception is reported. The same client then serves a new request.
TEST_F(HttpClientTest, AbortEndsARunningRequest) {
  client.SetTimeOut(30000);
  ScriptedHttpServer server({{Hold()}});
  client.Get(server.Url());
  PumpUntil([&] { return Seen(P::hpReqSent); });
  EXPECT_TRUE(client.Busy());
  EXPECT_THROW(client.Get(server.Url()), EHttpClientError);
  try {
    client.SetTimeOut(1);
    ADD_FAILURE() << "property changed while busy";
  } catch (const EHttpClientError& error) {
    EXPECT_STREQ(error.what(), "This property cannot be changed in 'Active' state");
  }
  client.Abort(true);
  EXPECT_FALSE(client.Busy());
  EXPECT_EQ(Last().Phase, P::hpAborted);
  EXPECT_TRUE(exceptions.empty());
  // The client serves the next request normally.
  ScriptedHttpServer next({{Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")}});
  client.Get(next.Url());
  RunToEnd(2);
  EXPECT_EQ(Last().Phase, P::hpDone);
  EXPECT_EQ(client.Body(), "ok");
}

// The client is destroyed while its request still waits on the silent server. The queue outlives
// it, so leftover posted work must do nothing when run.
TEST_F(HttpClientTest, DestroyingARunningClientStopsItsWorker) {
  ScriptedHttpServer server({{Hold()}});
  {
    THttpClient running(owner);
    running.SetTimeOut(30000);
    running.Get(server.Url());
    owner.WaitForPending(1, 5000);
  }
  owner.ProcessPosted(0);  // work posted by the gone client does nothing
  SUCCEED();
}

// The version is stored upper-cased. A rejected value throws with the value in the message and
// leaves the previous version in place.
TEST_F(HttpClientTest, VersionSetting) {
  client.SetHttpVersion("http/1.1");
  EXPECT_EQ(client.HttpVersion(), "HTTP/1.1");
  for (const char* bad : {"HTTP/2.0", "HTTP/1.2", "garbage"}) {
    SCOPED_TRACE(bad);
    try {
      client.SetHttpVersion(bad);
      ADD_FAILURE() << "accepted";
    } catch (const EHttpClientError& error) {
      EXPECT_EQ(error.what(), "Version " + std::string(bad) + " is not supported by this component");
    }
  }
  EXPECT_EQ(client.HttpVersion(), "HTTP/1.1");
}

// In bmFile mode, Body is set to a path before the request and the response body is written there;
// Body still returns the path afterwards. A path in a missing folder makes Get throw at once,
// leaving the client idle.
TEST_F(HttpClientTest, BodyIntoAFile) {
  char path[] = "/tmp/pelinor-net-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string body;
  for (int i = 0; body.size() < 3000; ++i) body += std::to_string(i) + '\n';
  ScriptedHttpServer server(
      {{Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body)}});
  client.SetBodyMode(TBodyMode::bmFile);
  client.SetBody(path);
  client.Get(server.Url());
  RunToEnd();
  EXPECT_EQ(Last().Phase, P::hpDone) << Last().Text;
  EXPECT_EQ(client.Body(), path);
  std::ifstream written(path, std::ios::binary);
  std::stringstream content;
  content << written.rdbuf();
  EXPECT_TRUE(content.str() == body);
  std::remove(path);

  client.SetBody("/nonexistent-folder/update.exe");
  EXPECT_THROW(client.Get(server.Url()), EHttpClientError);
  EXPECT_FALSE(client.Busy());
}

TEST_F(HttpClientTest, RefusedConnectionEndsInError) {
  client.Get("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/");
  RunToEnd();
  EXPECT_EQ(Last().Phase, P::hpError);
  EXPECT_EQ(Last().Text, "WSA Error: WSAECONNREFUSED");
  EXPECT_FALSE(Seen(P::hpConnected));
}

// A listener that accepts nobody with its queue full: the kernel drops
// further connection attempts, so they stay unanswered.
class UnansweredListener {
 public:
  // The filler fills the listener's queue with a connection nobody accepts, so a later attempt is
  // dropped unanswered. Ready tells whether the filler's connect succeeded.
  UnansweredListener() {
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(listener_.Port()));
    connected_ = ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~UnansweredListener() { ::close(filler_); }
  bool Ready() const { return connected_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(listener_.Port()) + "/"; }

 private:
  test::LoopbackListener listener_{0, 0};
  int filler_ = -1;
  bool connected_ = false;
};

// Here the connect itself hangs, so the time-out is reported as WSAETIMEDOUT, not as the "Time
// OUT" of a silent server.
TEST_F(HttpClientTest, UnansweredConnectionTimesOut) {
  UnansweredListener target;
  ASSERT_TRUE(target.Ready());
  client.SetTimeOut(300);
  client.Get(target.Url());
  RunToEnd();
  EXPECT_EQ(Last().Phase, P::hpError);
  EXPECT_EQ(Last().Text, "WSA Error: WSAETIMEDOUT");
  EXPECT_FALSE(Seen(P::hpConnected));
}

TEST_F(HttpClientTest, AbortWhileConnecting) {
  UnansweredListener target;
  ASSERT_TRUE(target.Ready());
  client.SetTimeOut(30000);
  client.Get(target.Url());
  PumpUntil([&] { return Seen(P::hpStart); });
  client.Abort(true);
  EXPECT_EQ(Last().Phase, P::hpAborted);
  EXPECT_FALSE(client.Busy());
}

// A hostile or broken server: every case ends in hpError with a clear
// message, within the time-out, keeping no more than it was asked to.
TEST_F(HttpClientTest, BadResponsesEndInErrors) {
  // Each row must end in hpError alone, with a message starting as given, the same text passed to
  // OnException, and no more body kept than the limit. The messages show the limits: 67108864 body
  // bytes by default, 4096 for a chunk size line and 65536 for the header. Bare LF line ends are
  // rejected with the raw bytes quoted.
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string counted = "HTTP/1.1 200 OK\r\nContent-Length: ";
  std::string endless_fields = "HTTP/1.1 200 OK\r\n";
  while (endless_fields.size() < 100000) endless_fields += "X-Filler: 0123456789\r\n";
  struct Case {
    const char* name;
    std::string response;
    bool server_keeps_open;
    std::string message;  // the start of the error text
    std::uint64_t max_body = kDefaultMaxBodySize;
  } cases[] = {
      {"negative chunk size", chunked + "-5\r\n", true, "Bad chunk size: \"-5\""},
      {"chunk size not a number", chunked + "zz\r\n", true, "Bad chunk size: \"zz\""},
      {"absurd chunk size", chunked + "FFFFFFFFFFFFFFFFFFFF\r\n", true,
       "Response body is longer than the limit of 67108864 bytes"},
      {"chunk size line that never ends", chunked + std::string(10000, '0'), true,
       "Bad chunk size line: longer than 4096 bytes"},
      {"closed in the middle of a chunk", chunked + "5\r\nab", false,
       "Connection closed after 2 of 5 bytes of the body"},
      {"closed before the next chunk", chunked + "5\r\nabcde\r\n", false,
       "Connection closed in the middle of a chunked body"},
      {"no CR LF after a chunk", chunked + "5\r\nabcdeXY\r\n0\r\n\r\n", true,
       "Bad chunked body: no CR LF after chunk #1"},
      {"chunks beyond the body limit", chunked + "200\r\n" + std::string(512, 'c') + "\r\n200\r\n",
       true, "Response body is longer than the limit of 1000 bytes", 1000},
      {"negative Content-Length", counted + "-1\r\n\r\n", true, "Bad Content-Length: \"-1\""},
      {"Content-Length not a number", counted + "abc\r\n\r\n", true, "Bad Content-Length: \"abc\""},
      {"absurd Content-Length", counted + "99999999999999999999999\r\n\r\n", true,
       "Response body is longer than the limit of 67108864 bytes"},
      {"Content-Length over the limit", counted + "67108865\r\n\r\n", true,
       "Response body is longer than the limit of 67108864 bytes"},
      {"closed before the counted end", counted + "10\r\n\r\nabc", false,
       "Connection closed after 3 of 10 bytes of the body"},
      {"close-delimited body over the limit", "HTTP/1.0 200 OK\r\n\r\n" + std::string(3000, 'x'),
       false, "Response body is longer than the limit of 1000 bytes", 1000},
      {"header that never ends", endless_fields, true, "Bad response header: longer than 65536 bytes"},
      {"one endless header line", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a'), true,
       "Bad response header: longer than 65536 bytes"},
      {"lines without CR LF", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false,
       "Bad response header: \r\n\"HTTP/1.1 200 OK\\nContent-Length: 2\\n\\nok\""},
      {"status line without a space", "HTTP/1.1\r\nContent-Length: 0\r\n\r\n", true,
       "Bad status line: \"HTTP/1.1\" in header"},
      {"no response at all", "", false, "Bad response header: \r\n\"\""},
  };
  client.SetTimeOut(3000);
  client.SetNotifyPhases({P::hpDone, P::hpAborted, P::hpError});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    statuses.clear();
    exceptions.clear();
    test::ServerScript script{Send(c.response)};
    if (c.server_keeps_open) script.push_back(Hold());
    ScriptedHttpServer server({script});
    // The limit is set on every row because the client is reused, and a 1000-byte limit must not
    // carry over.
    client.SetMaxBodySize(c.max_body);
    client.Get(server.Url());
    RunToEnd();
    ASSERT_EQ(Phases(), std::vector<P>{P::hpError});
    EXPECT_EQ(Last().Text.substr(0, c.message.size()), c.message);
    EXPECT_EQ(exceptions, std::vector<std::string>{Last().Text});
    EXPECT_LE(client.Body().size(), c.max_body);
  }
}

}  // namespace
}  // namespace pelinor
