/*
 * Wraps one socket as a connection that is either blocking, called directly through Connect,
 * SendBuffer and ReceiveBuffer, or driven by event-loop notifications routed to
 * HandleNotification. connected_ changes only in SetConnected, which fires OnConnect or
 * OnDisconnect and, on loss, closes the socket and drops queued sends. Outgoing strings and
 * streams wait in queue_ and go out in pieces from SendFromQueue, both on enqueue and on each
 * write notification. state_lock_ guards the target fields and flags and is taken before
 * queue_lock_.
 */
#include "net/socket_connection.h"

#include <algorithm>
#include <chrono>

#include "net/socket_event_loop.h"
#include "net/wsa_error.h"

namespace pelinor {
namespace {

constexpr char kAlreadyConnected[] = "Socket already connected";
constexpr char kMustBeConnected[] = "Socket must be connected";

// These error codes mean the connection has ended; on them a failed send or receive marks the
// connection lost.
bool LostConnection(int code) {
  return code == WSAECONNABORTED || code == WSAECONNRESET || code == WSAESHUTDOWN;
}

}  // namespace

TSocketConnection::~TSocketConnection() {
  ClearQueue();
  socket_.Close();
}

// --- target -----------------------------------------------------------------

void TSocketConnection::RequireDisconnected() {
  if (Connected()) throw EConnectionError(kAlreadyConnected);
}

void TSocketConnection::RequireConnected() {
  if (!Connected()) throw EConnectionError(kMustBeConnected);
}

std::string TSocketConnection::Host() {
  std::lock_guard guard(state_lock_);
  return host_;
}
std::string TSocketConnection::Address() {
  std::lock_guard guard(state_lock_);
  return address_;
}
std::uint16_t TSocketConnection::Port() {
  std::lock_guard guard(state_lock_);
  return port_;
}
std::string TSocketConnection::Service() {
  std::lock_guard guard(state_lock_);
  return service_;
}
void TSocketConnection::SetHost(std::string value) {
  std::lock_guard guard(state_lock_);
  RequireDisconnected();
  host_ = std::move(value);
}
void TSocketConnection::SetAddress(std::string value) {
  std::lock_guard guard(state_lock_);
  RequireDisconnected();
  address_ = std::move(value);
}
void TSocketConnection::SetPort(std::uint16_t value) {
  std::lock_guard guard(state_lock_);
  RequireDisconnected();
  port_ = value;
}
void TSocketConnection::SetService(std::string value) {
  std::lock_guard guard(state_lock_);
  RequireDisconnected();
  service_ = std::move(value);
}

bool TSocketConnection::Connected() {
  std::lock_guard guard(state_lock_);
  return connected_;
}

bool TSocketConnection::CloseWhenSent() {
  std::lock_guard guard(state_lock_);
  return close_when_sent_;
}

void TSocketConnection::SetCloseWhenSent(bool value) {
  std::lock_guard guard(state_lock_);
  close_when_sent_ = value;
}

// --- state ------------------------------------------------------------------

void TSocketConnection::SetConnected(bool value) {
  std::lock_guard guard(state_lock_);
  // Setting the same state twice does nothing, so repeated close notifications fire OnDisconnect
  // only once.
  if (connected_ == value) return;
  connected_ = value;
  if (value) {
    if (OnConnect) OnConnect(*this);
    return;
  }
  // A lost connection resets its shutdown and close-when-sent flags, so the next connection starts
  // fresh.
  shut_down_ = false;
  close_when_sent_ = false;
  socket_.Close();
  ClearQueue();
  if (OnDisconnect) OnDisconnect(*this);
}

void TSocketConnection::Open(const std::string& host, const std::string& address,
                             std::uint16_t port, const std::string& service) {
  std::lock_guard guard(state_lock_);
  RequireDisconnected();
  host_ = host;
  address_ = address;
  port_ = port;
  service_ = service;
  Connect();
}

void TSocketConnection::Connect() {
  std::lock_guard guard(state_lock_);
  RequireDisconnected();
  if (socket_.Connect(host_, address_, port_, service_)) SetConnected(true);
}

void TSocketConnection::Connect(int timeout_ms, const std::function<void()>& between_waits) {
  using Clock = std::chrono::steady_clock;
  std::lock_guard guard(state_lock_);
  RequireDisconnected();
  // The deadline covers the whole connect; the socket is non-blocking only while the connect is
  // under way.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  try {
    socket_.SetBlocking(false);
    if (!socket_.Connect(host_, address_, port_, service_)) {
      for (;;) {
        if (between_waits) between_waits();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) throw EWSAError("WSA Error: %s", WSAETIMEDOUT);
        // Waits at most 100 ms at a time so between_waits runs often: with 250 ms left, the waits
        // are 100, 100 and 50.
        if (socket_.WaitForWritable(std::min<int>(100, static_cast<int>(left.count())))) break;
      }
      // Writable means the attempt finished, successfully or not; the pending error tells which.
      if (int error = socket_.PendingError()) throw EWSAError("WSA Error: %s", error);
    }
    socket_.SetBlocking(true);
  } catch (...) {
    // On any failure the half-open socket is closed and blocking is restored, so a later attempt
    // starts from the usual state.
    socket_.Close();
    socket_.SetBlocking(true);
    throw;
  }
  SetConnected(true);
}

void TSocketConnection::Disconnect() {
  std::lock_guard guard(state_lock_);
  if (!connected_) return;
  const bool already_shut_down = shut_down_;
  // Read before shutting down, because the mode decides whether this call completes the
  // disconnect.
  const bool blocking = socket_.Blocking();
  try {
    if (!already_shut_down) {
      shut_down_ = true;
      socket_.Shutdown(SHUT_RDWR);
    }
  } catch (const EWSAError&) {
    // A broken connection still ends here.
    SetConnected(false);
    throw;
  }
  // In notification mode the close notification completes the disconnect,
  // unless this is the second request.
  if (blocking || already_shut_down) SetConnected(false);
}

void TSocketConnection::SetBlockingMode(bool value) {
  std::lock_guard guard(window_lock_);
  if (value) {
    socket_.SetBlocking(true);
    return;
  }
  // Non-blocking here means notification mode: every socket event from this thread's event loop is
  // routed to HandleNotification.
  socket_.AsyncSelect(
      TSocketEventLoop::ForCurrentThread(),
      [this](TSocketHandle socket, int event, int error) {
        HandleNotification(socket, event, error);
      },
      kFdAllEvents);
}

// --- transfer ---------------------------------------------------------------

int TSocketConnection::SendBuffer(const void* buffer, int count) {
  RequireConnected();
  // A zero count raises rather than sending; a return of 0 from a non-empty send means the socket
  // accepted nothing.
  if (count == 0) throw EConnectionError("Nothing to do");
  try {
    // A negative result from Send is reported as 0 bytes sent.
    return std::max(socket_.Send(buffer, count, 0), 0);
  } catch (const EWSAError& error) {
    if (LostConnection(error.ErrorCode())) SetConnected(false);
    throw;
  }
}

int TSocketConnection::ReceiveBuffer(void* buffer, int count) {
  RequireConnected();
  int received;
  try {
    received = socket_.Receive(buffer, count, 0);
  } catch (const EWSAError& error) {
    if (LostConnection(error.ErrorCode())) SetConnected(false);
    throw;
  }
  // Only when count > 0: a zero-length read that returns 0 says nothing about the peer.
  if (received == 0 && count > 0) SetConnected(false);  // the peer closed
  return std::max(received, 0);
}

void TSocketConnection::SendStream(std::unique_ptr<std::istream> stream) {
  RequireConnected();  // an owned stream is freed on the way out
  QueueItem item;
  item.stream = stream.get();
  // stream keeps the raw pointer used for reading; owned_stream frees the stream when the item is
  // popped or the queue is cleared.
  item.owned_stream = std::move(stream);
  Enqueue(std::move(item));
}

void TSocketConnection::SendStream(std::istream& stream) {
  RequireConnected();
  QueueItem item;
  item.stream = &stream;
  Enqueue(std::move(item));
}

void TSocketConnection::SendString(std::string text) {
  RequireConnected();
  QueueItem item;
  item.is_buffer = true;
  item.buffer = std::move(text);
  Enqueue(std::move(item));
}

void TSocketConnection::Enqueue(QueueItem item) {
  {
    std::lock_guard guard(queue_lock_);
    queue_.push_back(std::move(item));
  }
  SendFromQueue();
}

std::size_t TSocketConnection::QueuedItems() {
  std::lock_guard guard(queue_lock_);
  return queue_.size();
}

bool TSocketConnection::SendHeadItem(QueueItem& item) {
  // A stream item refills its buffer only once the previous piece is fully sent, so a partial send
  // resumes from offset.
  if (!item.is_buffer && item.offset == item.buffer.size()) {
    // The previous piece went out whole: read the next one.
    char piece[kStreamPiece];
    item.stream->read(piece, kStreamPiece);
    item.buffer.assign(piece, static_cast<std::size_t>(item.stream->gcount()));
    item.offset = 0;
  }
  const std::size_t unsent = item.buffer.size() - item.offset;
  // An empty read means the stream has ended, and the item counts as done.
  if (unsent == 0) return true;  // the item is done
  int sent = SendBuffer(item.buffer.data() + item.offset, static_cast<int>(unsent));
  item.offset += static_cast<std::size_t>(sent);
  // False when the socket took nothing, which stops SendFromQueue until the next write
  // notification.
  return sent > 0;
}

void TSocketConnection::SendFromQueue() {
  {
    // State before queue, everywhere: a lost connection clears the queue.
    std::lock_guard state_guard(state_lock_);
    std::lock_guard guard(queue_lock_);
    while (!queue_.empty()) {
      QueueItem& head = queue_.front();
      // A head is finished when its bytes are sent and, for a stream, nothing remains to read;
      // peek tests this without consuming.
      const bool exhausted = head.offset == head.buffer.size() &&
                             (head.is_buffer || head.stream->peek() == std::char_traits<char>::eof());
      if (exhausted) {
        queue_.pop_front();
        continue;
      }
      if (!SendHeadItem(head)) return;  // the socket is full: wait for the write notification
    }
  }
  // Reached only when the queue has emptied, since a full socket returns early; a pending
  // close-when-sent then disconnects.
  if (CloseWhenSent()) Disconnect();
}

void TSocketConnection::ClearQueue() {
  std::lock_guard guard(queue_lock_);
  queue_.clear();
}

int TSocketConnection::BytesAvailable() {
  RequireConnected();
  return socket_.BytesAvailable();
}

bool TSocketConnection::WaitForData(int timeout_ms) { return socket_.WaitForData(timeout_ms); }

// --- notifications ----------------------------------------------------------

std::string TSocketConnection::AsyncErrorFormat(int event) {
  std::string suffix;
  switch (event) {
    case kFdRead: suffix = " (READ)"; break;
    case kFdWrite: suffix = " (WRITE)"; break;
    case kFdAccept: suffix = " (ACCEPT)"; break;
    case kFdConnect: suffix = " (CONNECT)"; break;
    case kFdClose: suffix = " (DISCONNECT)"; break;
    default: break;
  }
  return "WSA asynchronous error" + suffix + ": %s";
}

void TSocketConnection::HandleNotification(TSocketHandle socket, int event, int error) {
  // Notifications for a closed or replaced socket are ignored.
  if (!socket_.HasHandle() || socket != socket_.GetHandle()) return;
  if (error != 0) {
    // OnError sees the error before it is raised as EWSAError with the event named in the text,
    // e.g. " (WRITE)".
    if (OnError) OnError(*this, event, error);
    if (error != 0) throw EWSAError(AsyncErrorFormat(event), error);
    return;
  }
  switch (event) {
    case kFdConnect: SetConnected(true); break;
    case kFdClose: SetConnected(false); break;
    case kFdAccept:
      if (OnAccept) OnAccept(*this);
      break;
    case kFdRead:
      if (OnRead) OnRead(*this);
      break;
    case kFdWrite:
      // A write notification means the socket has room, so queued sends continue before OnWrite
      // runs.
      SendFromQueue();
      if (OnWrite) OnWrite(*this);
      break;
    default: break;
  }
}

}  // namespace pelinor
