// THttpThread: the HTTP client's worker. It waits for a request, performs it
// over its blocking connection and queues what the owner must see: status
// records of the phases asked for, the end of the request with its body, and
// a failure. Each queued item is announced through `post_one`, which makes
// the owner's thread take one item.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "net/http_exchange.h"
#include "net/http_status_queue.h"
#include "net/socket_connection.h"

namespace pelinor {

class THttpThread {
 public:
  // Progress statuses wait while this many items wait for the owner, so an
  // owner that falls behind a flood of tiny chunks does not fill the memory.
  static constexpr std::size_t kMaxQueuedItems = 1000;

  explicit THttpThread(std::function<void()> post_one);
  // Aborts a running request, ends the thread and waits for it.
  ~THttpThread();
  THttpThread(const THttpThread&) = delete;
  THttpThread& operator=(const THttpThread&) = delete;

  // Hands a request over; raises "Component is already active" when busy.
  void Start(THttpRequest request);
  // The running request ends with hpAborted at its next check; the
  // connection is shut down so that a wait ends at once.
  void Abort();
  // A request runs or its items still wait for the owner.
  bool Busy();
  std::optional<THttpQueueItem> TakeItem();
  THttpResponseHeader Header();

 private:
  struct AbortSignal {};

  void Execute();
  void Run(THttpRequest& request);
  void CheckAbort();
  // Blocks while the queue is full; raises when the request is aborted.
  void WaitForRoom();
  void WakeWaits();
  void Notify(const THttpRequest& request, THttpPhase phase, std::string text,
              std::int64_t count, std::int64_t received, std::int64_t expected);
  void Queue(THttpQueueItem item);
  void CloseConnection();
  void ApplyPriority(TThreadPriority priority);

  std::function<void()> post_one_;
  std::mutex lock_;  // the request hand-over and the status queue
  std::condition_variable request_event_;
  std::condition_variable room_event_;  // the owner took an item
  std::optional<THttpRequest> request_;
  bool done_ = true;
  bool terminated_ = false;
  std::atomic<bool> aborted_{false};
  std::atomic<bool> terminating_{false};
  THttpStatusQueue queue_;
  std::mutex header_lock_;
  THttpResponseHeader header_;
  std::uint32_t start_tick_ = 0;
  TSocketConnection connection_;  // used by the worker only (Abort interrupts its socket)
  std::thread worker_;            // last: starts once everything above exists
};

}  // namespace pelinor
