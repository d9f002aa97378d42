/*
 * Keeps the worker's items in arrival order. A byte-count status that arrives right behind another
 * one merges into it, so a run of receive steps takes a single slot.
 */
#include "net/http_status_queue.h"

namespace pelinor {
namespace {

bool IsByteStatus(const THttpQueueItem& item) {
  return item.kind == THttpQueueItem::Kind::Status && item.status.Phase == THttpPhase::hpBytesRcvd;
}

}  // namespace

bool THttpStatusQueue::Add(THttpQueueItem item) {
  if (!items_.empty() && IsByteStatus(items_.back()) && IsByteStatus(item)) {
    THttpStatus& last = items_.back().status;
    // Count adds up (100 then 50 gives 150), while Received, Expected and Elapsed take the newest
    // values.
    last.Count += item.status.Count;
    last.Received = item.status.Received;
    last.Expected = item.status.Expected;
    last.Elapsed = item.status.Elapsed;
    return false;
  }
  items_.push_back(std::move(item));
  return true;
}

std::optional<THttpQueueItem> THttpStatusQueue::Take() {
  if (items_.empty()) return std::nullopt;
  THttpQueueItem item = std::move(items_.front());
  items_.pop_front();
  return item;
}

}  // namespace pelinor
