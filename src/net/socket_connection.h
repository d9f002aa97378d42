// TSocketConnection: a client connection over one TWSASocket, with its
// connection state, an outgoing queue of buffers and streams, and events.
// In blocking mode it is driven by its caller; in notification mode the
// socket's notifications arrive through the event loop of the thread that
// switched the mode on, and the queue is sent as the socket accepts data.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>

#include "net/wsa_socket.h"

namespace pelinor {

class TSocketConnection {
 public:
  using TNotifyEvent = std::function<void(TSocketConnection&)>;
  // May clear `error` to stop the failure from being raised.
  using TErrorEvent = std::function<void(TSocketConnection&, int event, int& error)>;

  // Streams are sent in pieces of this size.
  static constexpr int kStreamPiece = 100;

  TSocketConnection() = default;
  ~TSocketConnection();
  TSocketConnection(const TSocketConnection&) = delete;
  TSocketConnection& operator=(const TSocketConnection&) = delete;

  // The target; each setter raises "Socket already connected" while connected.
  std::string Host();
  std::string Address();
  std::uint16_t Port();
  std::string Service();
  void SetHost(std::string value);
  void SetAddress(std::string value);
  void SetPort(std::uint16_t value);
  void SetService(std::string value);

  bool Connected();
  bool CloseWhenSent();
  // Disconnect as soon as the queue has been sent.
  void SetCloseWhenSent(bool value);

  void Open(const std::string& host, const std::string& address, std::uint16_t port,
            const std::string& service);
  void Connect();
  // Blocking mode: connects without waiting longer than timeout_ms (then
  // WSAETIMEDOUT). `between_waits` runs between short waits; a caller
  // cancels the attempt by throwing from it.
  void Connect(int timeout_ms, const std::function<void()>& between_waits);
  void Disconnect();
  // False selects notification mode on the calling thread's event loop.
  void SetBlockingMode(bool value);

  int ReceiveBuffer(void* buffer, int count);
  int SendBuffer(const void* buffer, int count);
  // Queues a stream that the connection owns and frees once sent.
  void SendStream(std::unique_ptr<std::istream> stream);
  // Queues a stream the caller keeps alive until it has been sent.
  void SendStream(std::istream& stream);
  // Queues the bytes of `text` as one buffer.
  void SendString(std::string text);
  // Items still waiting in the outgoing queue.
  std::size_t QueuedItems();

  int BytesAvailable();
  bool WaitForData(int timeout_ms);

  TWSASocket& Socket() { return socket_; }

  TNotifyEvent OnConnect;
  TNotifyEvent OnDisconnect;
  TNotifyEvent OnRead;
  TNotifyEvent OnWrite;
  TNotifyEvent OnAccept;
  TErrorEvent OnError;

 private:
  struct QueueItem {
    bool is_buffer = false;
    std::string buffer;  // buffer items: the bytes; stream items: read but unsent bytes
    std::size_t offset = 0;
    std::unique_ptr<std::istream> owned_stream;
    std::istream* stream = nullptr;
  };

  void RequireDisconnected();
  void RequireConnected();
  void SetConnected(bool value);
  void Enqueue(QueueItem item);
  void SendFromQueue();
  // Sends from the head item; false when the socket took nothing.
  bool SendHeadItem(QueueItem& item);
  void ClearQueue();
  void HandleNotification(TSocketHandle socket, int event, int error);
  static std::string AsyncErrorFormat(int event);

  std::recursive_mutex state_lock_;
  std::recursive_mutex queue_lock_;
  std::recursive_mutex window_lock_;
  std::string address_;
  bool connected_ = false;
  std::string host_;
  bool shut_down_ = false;
  std::uint16_t port_ = 0;
  std::deque<QueueItem> queue_;
  std::string service_;
  TWSASocket socket_;
  bool close_when_sent_ = false;
};

}  // namespace pelinor
