// The event loop that delivers socket notifications on the thread that owns
// the sockets (one loop per thread). The owning thread pumps it with
// ProcessEvents; sockets in notification mode belong to that thread and are
// used only there.
#pragma once

#include <deque>
#include <vector>

#include "net/wsa_socket.h"

namespace pelinor {

class TSocketEventLoop {
 public:
  TSocketEventLoop() = default;
  ~TSocketEventLoop();
  TSocketEventLoop(const TSocketEventLoop&) = delete;
  TSocketEventLoop& operator=(const TSocketEventLoop&) = delete;

  // The loop of the calling thread.
  static TSocketEventLoop& ForCurrentThread();

  // Delivers the notifications that are due, waiting up to timeout_ms for
  // the first; returns how many were delivered. Returns at once when no
  // socket is watched. An exception thrown by a notifier leaves this call;
  // notifications not yet delivered stay for the next call.
  int ProcessEvents(int timeout_ms);

 private:
  friend class TWSASocket;
  struct Pending {
    TWSASocket* socket;
    TSocketHandle handle;
    int event;
    int error;
  };

  void Watch(TWSASocket* socket);
  void Unwatch(TWSASocket* socket);
  void DropPending(TWSASocket* socket);
  // Queues a notification that is already known.
  void Post(TWSASocket* socket, TSocketHandle handle, int event, int error);
  void PollSockets(int timeout_ms);
  int DeliverPending();

  std::vector<TWSASocket*> sockets_;
  std::deque<Pending> pending_;
};

}  // namespace pelinor
