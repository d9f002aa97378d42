// The queue of what the HTTP worker hands to the owner's thread: status
// records, the end of a request (with its body) and failures. Byte-count
// statuses that follow each other merge while the owner has not taken them.
// Not thread-safe: the worker guards it with its lock.
#pragma once

#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include "net/body_sink.h"
#include "net/http_types.h"

namespace pelinor {

struct THttpQueueItem {
  enum class Kind { Status, RequestEnd, Exception };
  Kind kind = Kind::Status;
  THttpStatus status;                  // Status
  std::unique_ptr<TBodySink> response;  // RequestEnd: the request's body
  std::exception_ptr error;             // Exception
};

class THttpStatusQueue {
 public:
  // False when the item merged into the last one (nothing new to take).
  bool Add(THttpQueueItem item);
  std::optional<THttpQueueItem> Take();
  bool Empty() const { return items_.empty(); }
  std::size_t Size() const { return items_.size(); }

 private:
  std::deque<THttpQueueItem> items_;
};

}  // namespace pelinor
