/*
 * Keeps one loop per thread that turns poll() readiness of its watched TWSASocket objects into
 * queued notifications and passes each one to its socket's notifier. Sockets join through Watch
 * from AsyncSelect and leave through Unwatch. ProcessEvents polls only when nothing is already
 * queued, so notifications a socket posted directly are delivered without waiting.
 */
#include "net/socket_event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "net/wsa_error.h"

namespace pelinor {

TSocketEventLoop::~TSocketEventLoop() {
  // Sockets that outlive their thread's loop stop being watched.
  for (TWSASocket* socket : std::vector(sockets_)) {
    auto guard = socket->Lock();
    socket->loop_ = nullptr;
  }
}

TSocketEventLoop& TSocketEventLoop::ForCurrentThread() {
  thread_local TSocketEventLoop loop;
  return loop;
}

void TSocketEventLoop::Watch(TWSASocket* socket) {
  if (std::find(sockets_.begin(), sockets_.end(), socket) == sockets_.end())
    sockets_.push_back(socket);
}

void TSocketEventLoop::Unwatch(TWSASocket* socket) {
  std::erase(sockets_, socket);
  DropPending(socket);
}

void TSocketEventLoop::DropPending(TWSASocket* socket) {
  std::erase_if(pending_, [socket](const Pending& p) { return p.socket == socket; });
}

void TSocketEventLoop::Post(TWSASocket* socket, TSocketHandle handle, int event, int error) {
  pending_.push_back({socket, handle, event, error});
}

int TSocketEventLoop::ProcessEvents(int timeout_ms) {
  if (pending_.empty()) PollSockets(timeout_ms);
  return DeliverPending();
}

void TSocketEventLoop::PollSockets(int timeout_ms) {
  std::vector<pollfd> entries;
  std::vector<TWSASocket*> owners;
  for (TWSASocket* socket : sockets_) {
    short wanted = socket->WantedPollEvents();
    if (wanted == 0) continue;
    entries.push_back({socket->GetHandle(), wanted, 0});
    owners.push_back(socket);
  }
  if (entries.empty()) return;
  int ready = ::poll(entries.data(), entries.size(), timeout_ms);
  // EINTR and a timeout return with nothing queued; any other poll failure raises with the mapped
  // code.
  if (ready == -1 && errno != EINTR) throw EWSAError("WSA Error: %s", WsaCodeFromErrno(errno));
  if (ready <= 0) return;
  std::vector<TWSASocket::Notification> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].revents == 0) continue;
    found.clear();
    owners[i]->CollectNotifications(entries[i].revents, found);
    for (const auto& n : found) pending_.push_back({owners[i], entries[i].fd, n.event, n.error});
  }
}

int TSocketEventLoop::DeliverPending() {
  int delivered = 0;
  while (!pending_.empty()) {
    // The item is popped before its notifier runs, so an exception drops only that one; the
    // notifier is copied under the socket's lock and called outside it.
    Pending next = pending_.front();
    pending_.pop_front();
    TSocketNotifier notifier = next.socket->Notifier();
    ++delivered;
    if (notifier) notifier(next.handle, next.event, next.error);
  }
  return delivered;
}

}  // namespace pelinor
