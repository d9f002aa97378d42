/*
 * Runs one GET on a blocking connection in a fixed order: connect, send, read the header, read the
 * body, disconnect, with check_abort polled between steps and inside every wait. All reads go
 * through one 4096-byte buffer refilled by Fill, so bytes that arrive past the header stay
 * available to the body. Fill waits in slices of at most 500 ms and raises "Time OUT" with
 * THttpFailure::TimeOut after TimeOut milliseconds without data. body_bytes_ counts every body
 * byte across chunks and is held to MaxBodySize.
 */
#include "net/http_exchange.h"

#include <algorithm>
#include <chrono>

#include "net/http_message.h"

namespace pelinor {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaitSliceMs = 500;
// Each piece handed to the sink is followed by an hpBytesRcvd notice; a full 4096-byte buffer
// gives 41 notices (40 of 100 bytes, one of 96).
constexpr std::uint64_t kBodyPiece = 100;
constexpr std::size_t kMaxChunkLine = 4096;

}  // namespace

THttpExchange::THttpExchange(TSocketConnection& connection, THttpRequest& request, Hooks hooks)
    : connection_(connection), request_(request), hooks_(std::move(hooks)) {}

void THttpExchange::Perform() {
  hooks_.check_abort();
  THttpTarget target = SplitHttpUrl(request_.URL, request_.Port);
  request_.URL = target.URL;
  const bool via_proxy = !request_.ProxyServer.empty();
  const std::string host = via_proxy ? request_.ProxyServer : target.Host;
  const int port = via_proxy ? request_.ProxyPort : target.Port;
  // -1 leaves Content-length out, since a GET sends no body.
  std::string request_text = FormRequestHeader(request_.Method, target, request_.HttpVersion,
                                               via_proxy, request_.RequestFields, -1);
  ConnectTo(host, port);
  hooks_.notify(THttpPhase::hpConnected, host + ":" + std::to_string(port), 0, 0, 0);

  hooks_.check_abort();
  SendAll(request_text);
  hooks_.notify(THttpPhase::hpReqSent, request_text, 0, 0, 0);
  hooks_.notify(THttpPhase::hpBodySent, "", 0, 0, 0);  // GET sends no body

  hooks_.check_abort();
  THttpResponseHeader header = ReadHeader();
  hooks_.header_received(header);  // kept for the owner even when the status line is bad
  THttpStatusLine status = ParseStatusLine(header.StatusLine, header.HeaderText);
  header.ResponseVersion = status.Version;
  header.StatusCode = status.Code;
  header.Reason = status.Reason;
  // The second publish adds the parsed version, code and reason before hpHeaderRcvd goes out.
  hooks_.header_received(header);
  hooks_.notify(THttpPhase::hpHeaderRcvd, header.HeaderText, 0, 0, 0);

  // Without a sink the body is never read; the connection is dropped right after the header.
  if (request_.Response) {
    hooks_.check_abort();
    ReadBody(header);
    hooks_.notify(THttpPhase::hpBodyRcvd, "", static_cast<std::int64_t>(body_bytes_),
                  static_cast<std::int64_t>(body_bytes_), static_cast<std::int64_t>(body_bytes_));
  }
  hooks_.check_abort();
  connection_.Disconnect();
}

void THttpExchange::ConnectTo(const std::string& host, int port) {
  if (port <= 0 || port > 65535) throw EHttpClientError("Bad port " + std::to_string(port));
  connection_.SetHost(host);
  connection_.SetAddress("");
  connection_.SetService("");
  connection_.SetPort(static_cast<std::uint16_t>(port));
  connection_.Connect(request_.TimeOut, hooks_.check_abort);
}

void THttpExchange::SendAll(const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    hooks_.check_abort();
    sent += static_cast<std::size_t>(
        connection_.SendBuffer(text.data() + sent, static_cast<int>(text.size() - sent)));
  }
}

bool THttpExchange::Fill() {
  if (buffer_start_ < buffer_end_) return true;
  if (closed_) return false;
  // The deadline is set once per refill, so TimeOut bounds the silence between receipts, not the
  // whole download. With TimeOut 1200 the waits are roughly 500, 500 and 200 ms before "Time OUT".
  const auto deadline = Clock::now() + std::chrono::milliseconds(request_.TimeOut);
  for (;;) {
    hooks_.check_abort();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    int wait = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kWaitSliceMs));
    if (connection_.WaitForData(wait)) {
      int received = connection_.ReceiveBuffer(buffer_, sizeof buffer_);
      hooks_.check_abort();  // an abort shuts the socket down: that is no normal end
      buffer_start_ = 0;
      buffer_end_ = static_cast<std::size_t>(received);
      // A zero-byte receive marks the close, so later Fill calls return false without touching the
      // socket.
      if (received == 0) closed_ = true;
      return received > 0;
    }
    if (Clock::now() >= deadline) throw EHttpClientError("Time OUT", THttpFailure::TimeOut);
  }
}

bool THttpExchange::ReadLine(std::string& line, std::size_t max_length, const std::string& too_long) {
  line.clear();
  for (;;) {
    if (!Fill()) return false;
    char c = buffer_[buffer_start_++];
    line += c;
    // Only CR LF ends a line; a bare LF stays inside it.
    if (c == '\n' && line.size() >= 2 && line[line.size() - 2] == '\r') {
      line.resize(line.size() - 2);
      return true;
    }
    // The +1 lets the CR through before its LF. With max_length 3, "abc" CR LF is read, while
    // "abcd" CR LF raises at its CR.
    if (line.size() > max_length + 1) throw EHttpClientError(too_long);
  }
}

THttpResponseHeader THttpExchange::ReadHeader() {
  const std::string too_long =
      "Bad response header: longer than " + std::to_string(kMaxResponseHeaderBytes) + " bytes";
  THttpResponseHeader header;
  std::string& text = header.HeaderText;
  std::string line;
  // Each line may use only the room the header text has left, so many short lines are bounded as
  // well as one long one.
  auto room = [&] { return kMaxResponseHeaderBytes - std::min(text.size(), kMaxResponseHeaderBytes); };
  auto bad = [&] {
    return EHttpClientError("Bad response header: \r\n\"" + QuoteReceived(text + line, 2000) + "\"");
  };
  std::size_t skipped = 0;
  do {  // empty lines before the status line are skipped
    if (!ReadLine(line, room(), too_long)) throw bad();
    // Each skipped empty line counts as its CR LF, so a flood of empty lines also ends in the
    // too-long error.
    skipped += 2;
    if (skipped > kMaxResponseHeaderBytes) throw EHttpClientError(too_long);
  } while (line.empty());
  while (!line.empty()) {
    text.append(line).append(kCrLf);
    if (!ReadLine(line, room(), too_long)) throw bad();
  }
  text.append(kCrLf);
  THttpMessageHeaderParser parser(text);
  header.StatusLine = parser.StatusLine();
  header.Fields = parser.Fields();
  return header;
}

void THttpExchange::ReadBody(const THttpResponseHeader& header) {
  // Bodiless statuses are not read, even when they carry Content-Length or Transfer-Encoding.
  if (StatusHasNoBody(header.StatusCode)) return;
  auto encoding = FindField(header.Fields, "Transfer-Encoding");
  // Chunked wins over Content-Length when both are present.
  if (encoding && EqualsIgnoreCase(TrimHttpSpace(*encoding), "chunked")) {
    ReadChunked();
    return;
  }
  auto length = FindField(header.Fields, "Content-Length");
  if (!length) {
    ReadBytes(0, false);  // the body ends with the connection
    return;
  }
  std::uint64_t bytes = ParseContentLength(*length);
  RequireBodyRoom(bytes);
  ReadBytes(bytes, true);
}

void THttpExchange::ReadChunked() {
  const std::string too_long =
      "Bad chunk size line: longer than " + std::to_string(kMaxChunkLine) + " bytes";
  std::string line;
  for (int chunk = 1;; ++chunk) {
    if (!ReadLine(line, kMaxChunkLine, too_long))
      throw EHttpClientError("Connection closed in the middle of a chunked body", THttpFailure::Closed);
    std::uint64_t size = ParseChunkSize(line);
    // A zero-size chunk ends the body; any trailer lines after it are left unread.
    if (size == 0) return;
    RequireBodyRoom(size);
    ReadBytes(size, true);
    hooks_.notify(THttpPhase::hpChunkRcvd, "chunk #" + std::to_string(chunk),
                  static_cast<std::int64_t>(size), static_cast<std::int64_t>(body_bytes_),
                  static_cast<std::int64_t>(body_bytes_));
    if (!ReadLine(line, kMaxChunkLine, too_long))
      throw EHttpClientError("Connection closed in the middle of a chunked body", THttpFailure::Closed);
    if (!line.empty())
      throw EHttpClientError("Bad chunked body: no CR LF after chunk #" + std::to_string(chunk));
  }
}

void THttpExchange::ReadBytes(std::uint64_t length, bool bounded) {
  std::uint64_t received = 0;
  while (!bounded || received < length) {
    if (!Fill()) {
      if (!bounded) return;
      throw EHttpClientError("Connection closed after " + std::to_string(received) + " of " +
                                 std::to_string(length) + " bytes of the body",
                             THttpFailure::Closed);
    }
    // A piece is at most 100 bytes, at most what is buffered and, for a counted body, at most what
    // is left, so bytes past the body stay in the buffer.
    std::uint64_t piece = std::min<std::uint64_t>(kBodyPiece, buffer_end_ - buffer_start_);
    if (bounded) piece = std::min(piece, length - received);
    // A body read up to the close can only be checked as it arrives; counted and chunked lengths
    // were checked before reading.
    if (!bounded) RequireBodyRoom(piece);
    request_.Response->Write(std::string_view(buffer_ + buffer_start_, piece));
    buffer_start_ += piece;
    received += piece;
    body_bytes_ += piece;
    hooks_.notify(THttpPhase::hpBytesRcvd, "", static_cast<std::int64_t>(piece),
                  static_cast<std::int64_t>(received), static_cast<std::int64_t>(length));
  }
}

void THttpExchange::RequireBodyRoom(std::uint64_t more) {
  // Subtracting instead of adding avoids overflow: with a limit of 1000, 950 bytes kept and 100
  // more, 950 > 900 raises.
  if (more > request_.MaxBodySize || body_bytes_ > request_.MaxBodySize - more) RaiseBodyTooLong();
}

void THttpExchange::RaiseBodyTooLong() {
  throw EHttpClientError("Response body is longer than the limit of " +
                             std::to_string(request_.MaxBodySize) + " bytes",
                         THttpFailure::TooLong);
}

}  // namespace pelinor
