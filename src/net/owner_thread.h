// Posting work to the thread that owns an object (the thread of its event
// loop). The HTTP client hands its status records over this way; the
// desktop program implements it with queued calls, tests and console tools
// with TPostedWorkQueue.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace pelinor {

class IOwnerThread {
 public:
  virtual ~IOwnerThread() = default;
  // Any thread: run `work` later on the owner's thread, in posting order.
  virtual void Post(std::function<void()> work) = 0;
  // Owner's thread: run the posted work, waiting up to max_wait_ms for some.
  virtual void ProcessPosted(int max_wait_ms) = 0;
};

// A plain queue the owner pumps.
class TPostedWorkQueue final : public IOwnerThread {
 public:
  void Post(std::function<void()> work) override;
  // Runs what was posted before the call and what work posts meanwhile.
  void ProcessPosted(int max_wait_ms) override;
  // Items posted and not yet run.
  std::size_t Pending();
  // Waits until at least `count` items are pending (false on time-out).
  bool WaitForPending(std::size_t count, int timeout_ms);

 private:
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> work_;
};

}  // namespace pelinor
