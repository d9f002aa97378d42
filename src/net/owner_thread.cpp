/*
 * A mutex-guarded deque of callbacks. Post appends and wakes waiters, ProcessPosted drains the
 * deque on the owner's thread, and WaitForPending lets a caller wait for posts to arrive.
 */
#include "net/owner_thread.h"

#include <chrono>

namespace pelinor {

void TPostedWorkQueue::Post(std::function<void()> work) {
  {
    std::lock_guard guard(lock_);
    work_.push_back(std::move(work));
  }
  posted_.notify_all();
}

void TPostedWorkQueue::ProcessPosted(int max_wait_ms) {
  std::unique_lock guard(lock_);
  posted_.wait_for(guard, std::chrono::milliseconds(max_wait_ms), [&] { return !work_.empty(); });
  while (!work_.empty()) {
    auto work = std::move(work_.front());
    work_.pop_front();
    // Each callback runs unlocked, so it may post more work, which this loop then also runs.
    guard.unlock();
    work();
    guard.lock();
  }
}

std::size_t TPostedWorkQueue::Pending() {
  std::lock_guard guard(lock_);
  return work_.size();
}

bool TPostedWorkQueue::WaitForPending(std::size_t count, int timeout_ms) {
  std::unique_lock guard(lock_);
  return posted_.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                          [&] { return work_.size() >= count; });
}

}  // namespace pelinor
