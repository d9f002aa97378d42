// One HTTP request over a blocking connection, from connecting to the end of
// the body: it forms and sends the request, reads the response header and
// the body (chunked, counted or up to the close) with the time-out, and
// reports each step. Bounds the header and the body so that a hostile
// server cannot make it keep more than it was asked to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/body_sink.h"
#include "net/http_types.h"
#include "net/socket_connection.h"

namespace pelinor {

inline constexpr std::size_t kMaxResponseHeaderBytes = 64 * 1024;
inline constexpr std::uint64_t kDefaultMaxBodySize = 64ull * 1024 * 1024;

// What the worker needs for one request; copied from the client at Get.
struct THttpRequest {
  std::string Method = "GET";
  std::string URL;
  std::string HttpVersion = "HTTP/1.0";
  int Port = 80;
  std::string ProxyServer;
  int ProxyPort = 80;
  int TimeOut = 60000;
  std::vector<std::string> RequestFields;
  THttpPhases NotifyPhases;
  std::uint64_t MaxBodySize = kDefaultMaxBodySize;
  TThreadPriority Priority = TThreadPriority::tpLower;
  std::unique_ptr<TBodySink> Response;  // none: the body is not read
};

struct THttpResponseHeader {
  std::string HeaderText;
  std::string StatusLine;
  std::string ResponseVersion = "HTTP/1.0";
  int StatusCode = 0;
  std::string Reason;
  std::vector<std::string> Fields;
};

class THttpExchange {
 public:
  struct Hooks {
    // Raises when the request has been aborted.
    std::function<void()> check_abort;
    std::function<void(THttpPhase, std::string text, std::int64_t count, std::int64_t received,
                       std::int64_t expected)>
        notify;
    // Publishes the response header before hpHeaderRcvd is reported.
    std::function<void(const THttpResponseHeader&)> header_received;
  };

  THttpExchange(TSocketConnection& connection, THttpRequest& request, Hooks hooks);
  void Perform();

 private:
  void ConnectTo(const std::string& host, int port);
  void SendAll(const std::string& text);
  // Fills the read buffer; false once the peer has closed.
  bool Fill();
  // Reads up to CR LF (not kept); false when the connection closed first.
  // A line longer than max_length raises `too_long`.
  bool ReadLine(std::string& line, std::size_t max_length, const std::string& too_long);
  THttpResponseHeader ReadHeader();
  void ReadBody(const THttpResponseHeader& header);
  void ReadChunked();
  // Reads `length` bytes, or up to the close when `bounded` is false.
  void ReadBytes(std::uint64_t length, bool bounded);
  void RequireBodyRoom(std::uint64_t more);
  [[noreturn]] void RaiseBodyTooLong();

  TSocketConnection& connection_;
  THttpRequest& request_;
  Hooks hooks_;
  char buffer_[4096];
  std::size_t buffer_start_ = 0;
  std::size_t buffer_end_ = 0;
  bool closed_ = false;
  std::uint64_t body_bytes_ = 0;
};

}  // namespace pelinor
