/*
 * Wraps one POSIX stream socket behind Windows Sockets-style calls: GetHandle creates the handle
 * lazily, and failing calls go through CheckResult, which raises EWSAError except on would-block.
 * In notification mode a TSocketEventLoop watches the socket; link_ and the two armed flags decide
 * what WantedPollEvents asks poll for, CollectNotifications turns the result into connect, read,
 * write and close notifications, and Send and Receive re-arm the flags so each readiness change is
 * reported once. The recursive lock_ guards this state and lets locked methods call each other.
 */
#include "net/wsa_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/socket_event_loop.h"
#include "net/wsa_error.h"

namespace pelinor {
namespace {

constexpr std::string_view kErrorFormat = "WSA Error: %s";

[[noreturn]] void RaiseCode(int code) { throw EWSAError(kErrorFormat, code); }
[[noreturn]] void RaiseErrno(int error) { RaiseCode(WsaCodeFromErrno(error)); }

// The result check of every socket call: −1 raises, except for a call that
// would block, which returns −1 to the caller.
int CheckResult(long result, int error) {
  if (result != -1) return static_cast<int>(result);
  // EINPROGRESS counts as would-block so a non-blocking connect reports itself still in progress
  // rather than failing.
  if (error == EWOULDBLOCK || error == EAGAIN || error == EINPROGRESS) return -1;
  RaiseErrno(error);
}

int ReadSocketOption(TSocketHandle handle, int option, int& value) {
  socklen_t length = sizeof value;
  return getsockopt(handle, SOL_SOCKET, option, &value, &length) == 0 ? 0 : errno;
}

}  // namespace

TWSASocket::TWSASocket(int family, TSocketHandle handle, int socket_type, int protocol)
    : family_(family), protocol_(protocol), socket_type_(socket_type) {
  if (handle != kInvalidSocket) AdoptHandle(handle);
}

TWSASocket::~TWSASocket() {
  Close();
  DetachLoop();
}

void TWSASocket::AdoptHandle(TSocketHandle handle) {
  int type = 0;
  // The type is required; family and protocol are optional, and ENOPROTOOPT from either keeps the
  // values given to the constructor.
  if (int error = ReadSocketOption(handle, SO_TYPE, type)) RaiseErrno(error);
  int family = 0, protocol = 0;
  int error = ReadSocketOption(handle, SO_DOMAIN, family);
  if (!error) error = ReadSocketOption(handle, SO_PROTOCOL, protocol);
  if (error && error != ENOPROTOOPT) RaiseErrno(error);
  socket_type_ = type;
  if (!error) {
    family_ = family;
    protocol_ = protocol;
  }
  handle_ = handle;
  link_ = Link::Connected;  // an adopted socket is usually an accepted one
}

TSocketHandle TWSASocket::GetHandle() {
  auto guard = Lock();
  if (handle_ != kInvalidSocket) return handle_;
  TSocketHandle created = socket(family_, socket_type_ | SOCK_CLOEXEC, protocol_);
  if (created == -1) RaiseErrno(errno);
  handle_ = created;
  // A fresh socket starts Idle with reads armed and writes unarmed, so the loop does not poll it
  // until Connect moves it on.
  link_ = Link::Idle;
  read_armed_ = true;
  write_armed_ = false;
  if (!blocking_) {
    // The stored mode is reapplied: notification mode re-registers through AsyncSelect, whose
    // Watch ignores a socket already watched; otherwise only O_NONBLOCK is set.
    if (event_mask_ != 0 && loop_ != nullptr) {
      AsyncSelect(*loop_, notifier_, event_mask_);
    } else {
      SetBlocking(false);
    }
  }
  return handle_;
}

void TWSASocket::SetHandle(TSocketHandle handle) {
  auto guard = Lock();
  Close();
  if (handle != kInvalidSocket) AdoptHandle(handle);
}

bool TWSASocket::HasHandle() {
  auto guard = Lock();
  return handle_ != kInvalidSocket;
}

void TWSASocket::Close() {
  auto guard = Lock();
  if (handle_ == kInvalidSocket) return;
  ::close(handle_);
  handle_ = kInvalidSocket;
  link_ = Link::Idle;
  // Notifications already queued for the closed handle are dropped; the socket stays watched, but
  // WantedPollEvents asks for nothing until a new handle exists.
  if (loop_ != nullptr) loop_->DropPending(this);
}

in_addr_t TWSASocket::ResolveAddress(const std::string& host, const std::string& address) {
  if (!host.empty()) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int error = getaddrinfo(host.c_str(), nullptr, &hints, &found))
      RaiseCode(WsaCodeFromResolverError(error));
    in_addr_t result = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return result;
  }
  return inet_addr(address.empty() ? "127.0.0.1" : address.c_str());
}

std::uint16_t TWSASocket::ResolvePort(const std::string& service, std::uint16_t port) {
  if (service.empty()) return port;
  servent entry{};
  servent* found = nullptr;
  char scratch[1024];
  if (getservbyname_r(service.c_str(), "tcp", &entry, scratch, sizeof scratch, &found) != 0 ||
      found == nullptr)
    return 0;
  return ntohs(static_cast<std::uint16_t>(found->s_port));
}

bool TWSASocket::Connect(const std::string& host, const std::string& address,
                         std::uint16_t port, const std::string& service) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = ResolveAddress(host, address);
  target.sin_port = htons(ResolvePort(service, port));
  TSocketHandle handle = GetHandle();
  // Not under the lock: a blocking connect may take long, and Interrupt
  // must stay usable meanwhile.
  int result = ::connect(handle, reinterpret_cast<sockaddr*>(&target), sizeof target);
  int error = errno;
  if (result == -1 && error == EINTR) {
    // The attempt goes on in the background; a blocking caller waits for it.
    if (!Blocking()) {
      error = EINPROGRESS;
    } else {
      // Polls in one-second steps with no overall limit until the interrupted attempt finishes,
      // then raises that attempt's own error, if any.
      while (!WaitForWritable(1000)) {
      }
      if (int code = PendingError()) RaiseCode(code);
      result = 0;
    }
  }
  auto guard = Lock();
  // Only when a loop is set and kFdConnect is in the mask; otherwise an immediate failure raises
  // through CheckResult below.
  if (result == -1 && error != EINPROGRESS && loop_ != nullptr && (event_mask_ & kFdConnect)) {
    // In notification mode the outcome of a connection attempt always
    // arrives as the connect notification, even when it is known at once.
    link_ = Link::Closed;
    loop_->Post(this, handle, kFdConnect, WsaCodeFromErrno(error));
    return false;
  }
  if (CheckResult(result, error) == -1) {
    // Connecting makes WantedPollEvents ask for POLLOUT, and CollectNotifications reports the
    // outcome as kFdConnect.
    link_ = Link::Connecting;
    return false;
  }
  link_ = Link::Connected;
  write_armed_ = true;
  return true;
}

int TWSASocket::Send(const void* buffer, int count, int flags) {
  TSocketHandle handle = GetHandle();
  ssize_t sent;
  do {
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE, which maps to WSAESHUTDOWN,
    // instead of raising SIGPIPE.
    sent = ::send(handle, buffer, static_cast<size_t>(count), flags | MSG_NOSIGNAL);
  } while (sent == -1 && errno == EINTR);
  int result = CheckResult(sent, errno);
  if (result == -1) {
    auto guard = Lock();
    // A would-block send arms the write notification, so the loop reports when the socket can take
    // more.
    write_armed_ = true;
  }
  return result;
}

int TWSASocket::Receive(void* buffer, int count, int flags) {
  TSocketHandle handle = GetHandle();
  ssize_t received;
  do {
    received = ::recv(handle, buffer, static_cast<size_t>(count), flags);
  } while (received == -1 && errno == EINTR);
  // Saved before the lock so CheckResult sees recv's own errno; reads are re-armed on every call,
  // whatever its result.
  int error = errno;
  {
    auto guard = Lock();
    read_armed_ = true;
  }
  return CheckResult(received, error);
}

void TWSASocket::Shutdown(int how) {
  CheckResult(::shutdown(GetHandle(), how), errno);
}

void TWSASocket::Interrupt() {
  auto guard = Lock();
  // Uses handle_ directly instead of GetHandle so no socket is created just to be interrupted.
  if (handle_ != kInvalidSocket) ::shutdown(handle_, SHUT_RDWR);
}

int TWSASocket::BytesAvailable() {
  int available = 0;
  CheckResult(ioctl(GetHandle(), FIONREAD, &available), errno);
  return available;
}

void TWSASocket::ApplyNonBlocking(bool non_blocking) {
  int flags = fcntl(handle_, F_GETFL);
  CheckResult(flags, errno);
  flags = non_blocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  CheckResult(fcntl(handle_, F_SETFL, flags), errno);
}

void TWSASocket::SetBlocking(bool value) {
  auto guard = Lock();
  // Choosing blocking mode leaves notification mode: the socket is unwatched, its pending
  // notifications dropped and the mask cleared, while loop_ stays set.
  if (value && event_mask_ != 0) {
    if (loop_ != nullptr) loop_->Unwatch(this);
    event_mask_ = 0;
  }
  if (handle_ != kInvalidSocket) ApplyNonBlocking(!value);
  blocking_ = value;
}

void TWSASocket::AsyncSelect(TSocketEventLoop& loop, TSocketNotifier notifier, int event_mask) {
  auto guard = Lock();
  if (loop_ != nullptr && loop_ != &loop) loop_->Unwatch(this);
  loop_ = &loop;
  notifier_ = std::move(notifier);
  event_mask_ = event_mask;
  blocking_ = false;
  if (handle_ != kInvalidSocket) ApplyNonBlocking(true);
  loop.Watch(this);
}

bool TWSASocket::Poll(short events, int timeout_ms) {
  pollfd entry{GetHandle(), events, 0};
  // A negative timeout means an immediate check, not an endless wait; an interrupted poll reports
  // not ready.
  int result = ::poll(&entry, 1, timeout_ms < 0 ? 0 : timeout_ms);
  if (result == -1 && errno == EINTR) return false;
  CheckResult(result, errno);
  return result > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

bool TWSASocket::WaitForData(int timeout_ms) { return Poll(POLLIN, timeout_ms); }

bool TWSASocket::WaitForWritable(int timeout_ms) { return Poll(POLLOUT, timeout_ms); }

int TWSASocket::PendingError() {
  int error = 0;
  if (int failed = ReadSocketOption(GetHandle(), SO_ERROR, error)) RaiseErrno(failed);
  return error == 0 ? 0 : WsaCodeFromErrno(error);
}

int TWSASocket::EventMask() {
  auto guard = Lock();
  return event_mask_;
}

bool TWSASocket::Blocking() {
  auto guard = Lock();
  return blocking_;
}

short TWSASocket::WantedPollEvents() {
  auto guard = Lock();
  if (handle_ == kInvalidSocket || event_mask_ == 0) return 0;
  switch (link_) {
    // A pending connect needs only POLLOUT; Idle and Closed sockets are not polled at all.
    case Link::Connecting: return POLLOUT;
    case Link::Connected:
      return static_cast<short>((read_armed_ ? POLLIN : 0) | (write_armed_ ? POLLOUT : 0));
    default: return 0;
  }
}

void TWSASocket::CollectNotifications(short revents, std::vector<Notification>& out) {
  auto guard = Lock();
  if (handle_ == kInvalidSocket) return;
  // emit filters by event_mask_, while the state changes around it happen whether or not the event
  // is selected.
  auto emit = [&](int event, int error) {
    if (event_mask_ & event) out.push_back({event, error});
  };
  if (link_ == Link::Connecting) {
    // POLLOUT, POLLERR or POLLHUP means the attempt has finished; SO_ERROR gives its result and
    // moves link_ to Connected or Closed.
    if (!(revents & (POLLOUT | POLLERR | POLLHUP))) return;
    int error = PendingError();
    link_ = error ? Link::Closed : Link::Connected;
    write_armed_ = !error;
    emit(kFdConnect, error);
    return;
  }
  if (link_ != Link::Connected) return;
  if (read_armed_ && (revents & (POLLIN | POLLHUP | POLLERR))) {
    char probe;
    // A one-byte peek tells data from end of stream without consuming anything: more than zero
    // gives a read notification, zero or a real error closes the link, and would-block or EINTR
    // emits nothing.
    ssize_t peeked = ::recv(handle_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked > 0) {
      read_armed_ = false;
      emit(kFdRead, 0);
    } else if (peeked == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      link_ = Link::Closed;
      emit(kFdClose, peeked == 0 ? 0 : WsaCodeFromErrno(errno));
      return;
    }
  }
  if (write_armed_ && (revents & POLLOUT)) {
    write_armed_ = false;
    emit(kFdWrite, 0);
  }
}

TSocketNotifier TWSASocket::Notifier() {
  auto guard = Lock();
  return notifier_;
}

void TWSASocket::DetachLoop() {
  auto guard = Lock();
  // Unwatching removes this socket and its pending notifications from the loop, so the loop keeps
  // no pointer to a destroyed socket.
  if (loop_ != nullptr) loop_->Unwatch(this);
  loop_ = nullptr;
}

}  // namespace pelinor
