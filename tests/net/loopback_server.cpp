#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace pelinor::test {
namespace {

using Clock = std::chrono::steady_clock;

// True when fd became ready within timeout_ms; poll also counts an error or hang-up on fd as
// ready. False on timeout or a failed poll.
bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd entry{fd, events, 0};
  return ::poll(&entry, 1, timeout_ms) > 0;
}

}  // namespace

LoopbackListener::LoopbackListener(int receive_buffer, int backlog) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  // Set on the listening socket before listen, so accepted sockets start with this receive buffer.
  if (receive_buffer > 0)
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_, backlog) != 0)
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  socklen_t length = sizeof address;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { Close(); }

void LoopbackListener::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int LoopbackListener::Accept(int timeout_ms) {
  // Returns -1 both on timeout and when accept4 fails.
  if (!WaitFor(fd_, POLLIN, timeout_ms)) return -1;
  return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

// The probe listens and then closes when it is destroyed, so connections to the port are refused
// until some other program binds it.
int UnusedLoopbackPort() {
  LoopbackListener probe;
  return probe.Port();  // closed again when the probe goes
}

bool ReadAvailable(int fd, std::string& into, int timeout_ms) {
  char buffer[65536];
  int wait = timeout_ms;
  // The first wait uses the full timeout. After data arrives, wait drops to 0, so the loop only
  // drains what is already queued. EOF returns true, and so does any recv error other than EAGAIN
  // or EINTR. A quiet timeout returns false.
  while (WaitFor(fd, POLLIN, wait)) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return true;
    if (n < 0) return errno != EAGAIN && errno != EINTR;
    into.append(buffer, static_cast<std::size_t>(n));
    wait = 0;
  }
  return false;
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into a failed send, and the throw below, instead of
    // SIGPIPE.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("test peer could not write");
    sent += static_cast<std::size_t>(n);
  }
}

// thread_ is the last member, so the listener, scripts, lock and counters all exist before Serve
// starts on it.
ScriptedHttpServer::ScriptedHttpServer(std::vector<ServerScript> scripts)
    : scripts_(std::move(scripts)), thread_([this] { Serve(); }) {}

ScriptedHttpServer::~ScriptedHttpServer() {
  // Serve and its waits check stop_ every 20 ms, so join returns soon, except while a Pause step
  // sleeps.
  stop_ = true;
  thread_.join();
}

void ScriptedHttpServer::SetScripts(std::vector<ServerScript> scripts) {
  // Serve copies a script under the same lock when it accepts, so new scripts apply from the next
  // connection.
  std::lock_guard guard(lock_);
  scripts_ = std::move(scripts);
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

std::vector<std::string> ScriptedHttpServer::Requests() {
  std::lock_guard guard(lock_);
  return requests_;
}

int ScriptedHttpServer::Connections() {
  std::lock_guard guard(lock_);
  return connections_;
}

void ScriptedHttpServer::Serve() {
  while (!stop_) {
    int fd = listener_.Accept(20);
    if (fd < 0) continue;
    std::string head = ReadRequestHead(fd);
    ServerScript script;
    {
      std::lock_guard guard(lock_);
      // Connection n takes scripts_[n], and every later connection takes the last script. With no
      // scripts, the empty script closes the connection right after the head is read.
      auto index = static_cast<std::size_t>(connections_++);
      // The head is recorded before the script plays, so Requests() shows it even while a Hold
      // step keeps the connection open.
      requests_.push_back(head);
      if (!scripts_.empty()) script = scripts_[std::min(index, scripts_.size() - 1)];
    }
    Play(fd, script);
    ::close(fd);
  }
}

std::string ScriptedHttpServer::ReadRequestHead(int fd) {
  std::string head;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  // Stops at the blank line, after 10 s, on stop_, or when the peer ends or fails. Each recv takes
  // up to 512 bytes, so head may also hold bytes sent after the blank line.
  while (!stop_ && Clock::now() < deadline && head.find("\r\n\r\n") == std::string::npos) {
    if (!WaitFor(fd, POLLIN, 20)) continue;
    char c[512];
    ssize_t n = ::recv(fd, c, sizeof c, 0);
    if (n <= 0) break;
    head.append(c, static_cast<std::size_t>(n));
  }
  return head;
}

bool ScriptedHttpServer::SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (stop_) return false;
    if (!WaitFor(fd, POLLOUT, 20)) continue;
    // The send is non-blocking, so a client that stops reading cannot keep the thread inside send
    // past stop_.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;  // the client went away
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

void ScriptedHttpServer::Play(int fd, const ServerScript& script) {
  // A failed send ends the script early. Hold ends it once the peer closes. Serve then closes fd.
  for (const ServerStep& step : script) {
    switch (step.kind) {
      case ServerStep::Send:
        if (!SendAll(fd, step.bytes)) return;
        break;
      case ServerStep::Pause:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
        break;
      case ServerStep::Hold: {
        std::string ignored;
        while (!stop_ && !ReadAvailable(fd, ignored, 20)) ignored.clear();
        return;
      }
    }
  }
}

}  // namespace pelinor::test
