// Test peers on 127.0.0.1 only: a bare listener, and an HTTP server that
// plays scripted responses and records the requests it received. Every wait
// is bounded, so a faulty client cannot hang a test.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelinor::test {

class LoopbackListener {
 public:
  // receive_buffer > 0 shrinks the buffer of accepted sockets.
  explicit LoopbackListener(int receive_buffer = 0, int backlog = 8);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Port() const { return port_; }
  // An accepted socket, or -1 when none came within timeout_ms.
  int Accept(int timeout_ms);
  void Close();

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port on which nothing listens (connections are refused).
int UnusedLoopbackPort();

// Reads what is available within timeout_ms (stops at EOF); true at EOF.
bool ReadAvailable(int fd, std::string& into, int timeout_ms);
void WriteAll(int fd, const std::string& bytes);

struct ServerStep {
  enum Kind { Send, Pause, Hold } kind;
  std::string bytes;
  int ms = 0;
};
using ServerScript = std::vector<ServerStep>;

inline ServerStep Send(std::string bytes) { return {ServerStep::Send, std::move(bytes), 0}; }
inline ServerStep Pause(int ms) { return {ServerStep::Pause, {}, ms}; }
// Keeps the connection open until the client closes it or the server stops.
inline ServerStep Hold() { return {ServerStep::Hold, {}, 0}; }

// Connection n plays scripts[n] (the last script repeats); after its script
// the server closes the connection.
class ScriptedHttpServer {
 public:
  explicit ScriptedHttpServer(std::vector<ServerScript> scripts = {});
  ~ScriptedHttpServer();

  // For scripts that need the server's own port (set before connecting).
  void SetScripts(std::vector<ServerScript> scripts);
  std::string Url(const std::string& path = "/") const;

  int Port() const { return listener_.Port(); }
  // The request heads received so far, up to and including the empty line.
  std::vector<std::string> Requests();
  int Connections();

 private:
  void Serve();
  void Play(int fd, const ServerScript& script);
  std::string ReadRequestHead(int fd);
  bool SendAll(int fd, const std::string& bytes);

  LoopbackListener listener_;
  std::vector<ServerScript> scripts_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<std::string> requests_;
  int connections_ = 0;
  std::thread thread_;
};

}  // namespace pelinor::test
