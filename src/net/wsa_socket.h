// TWSASocket: a thin owner of one stream socket. It is created on first use
// (and re-created by the next use after Close), works in blocking mode or in
// notification mode, and reports failures as EWSAError.
//
// In notification mode the socket's events (read, write, connect, close) are
// delivered through a TSocketEventLoop on the thread that pumps that loop,
// one notification per readiness change, like an asynchronous select: after
// a read notification the next one comes only once Receive has been called,
// and a write notification only after a Send that would have blocked (or
// right after the connection is made).
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pelinor {

using TSocketHandle = int;
inline constexpr TSocketHandle kInvalidSocket = -1;

// Notification event codes.
inline constexpr int kFdRead = 1;
inline constexpr int kFdWrite = 2;
inline constexpr int kFdAccept = 8;
inline constexpr int kFdConnect = 16;
inline constexpr int kFdClose = 32;
inline constexpr int kFdAllEvents = kFdRead | kFdWrite | kFdAccept | kFdConnect | kFdClose;

// Receives a notification: the socket it is about, the event code and a
// Windows Sockets error code (0 = none).
using TSocketNotifier = std::function<void(TSocketHandle socket, int event, int error)>;

class TSocketEventLoop;

class TWSASocket {
 public:
  // With a valid handle the object adopts that socket and reads its family,
  // type and protocol from it.
  explicit TWSASocket(int family = AF_INET, TSocketHandle handle = kInvalidSocket,
                      int socket_type = SOCK_STREAM, int protocol = 0);
  ~TWSASocket();
  TWSASocket(const TWSASocket&) = delete;
  TWSASocket& operator=(const TWSASocket&) = delete;

  // The socket's handle, creating the socket (in the stored mode) when it
  // has none.
  TSocketHandle GetHandle();
  // Adopts another socket; the current one is closed.
  void SetHandle(TSocketHandle handle);
  bool HasHandle();
  void Close();

  // Connects to Host (resolved), else Address (dotted IPv4), else 127.0.0.1;
  // to the port of Service when given, else Port. True when the connection
  // is complete, false when it is still being made (non-blocking socket).
  bool Connect(const std::string& host, const std::string& address, std::uint16_t port,
               const std::string& service);
  // Both return −1 when the call would block; other failures raise.
  int Send(const void* buffer, int count, int flags);
  int Receive(void* buffer, int count, int flags);
  void Shutdown(int how);
  // Shuts down both directions when a socket is open, never creating one.
  // Wakes another thread blocked on this socket; safe from any thread.
  void Interrupt();
  int BytesAvailable();
  void SetBlocking(bool value);
  // Switches to notification mode: `notifier` is called from `loop`.
  void AsyncSelect(TSocketEventLoop& loop, TSocketNotifier notifier, int event_mask);
  bool WaitForData(int timeout_ms);
  bool WaitForWritable(int timeout_ms);
  // The error of a connection attempt made in non-blocking mode (0 = none).
  int PendingError();

  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(lock_); }

  int Family() const { return family_; }
  int SocketType() const { return socket_type_; }
  int Protocol() const { return protocol_; }
  int EventMask();
  bool Blocking();

  // Address and port choice of Connect, in network byte order for the
  // address. An unknown host raises WSAHOST_NOT_FOUND; an unknown service
  // gives port 0.
  static in_addr_t ResolveAddress(const std::string& host, const std::string& address);
  static std::uint16_t ResolvePort(const std::string& service, std::uint16_t port);

 private:
  friend class TSocketEventLoop;
  struct Notification {
    int event;
    int error;
  };
  // What the notification mode follows on the connection.
  enum class Link { Idle, Connecting, Connected, Closed };

  void AdoptHandle(TSocketHandle handle);
  void ApplyNonBlocking(bool non_blocking);
  bool Poll(short events, int timeout_ms);

  // Called by the event loop on its thread.
  short WantedPollEvents();
  void CollectNotifications(short revents, std::vector<Notification>& out);
  TSocketNotifier Notifier();
  void DetachLoop();

  std::recursive_mutex lock_;
  int family_;
  int protocol_;
  int socket_type_;
  int event_mask_ = 0;
  bool blocking_ = true;
  TSocketHandle handle_ = kInvalidSocket;
  TSocketEventLoop* loop_ = nullptr;
  TSocketNotifier notifier_;
  Link link_ = Link::Idle;
  bool read_armed_ = true;
  bool write_armed_ = false;
};

}  // namespace pelinor
