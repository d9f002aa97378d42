/*
 * Runs each request on one worker thread. Start hands the request over under lock_, Execute takes
 * it, and Run performs it through THttpExchange, queueing statuses, the body and any failure, with
 * each new entry announced by post_one_. TakeItem frees room for a worker held in WaitForRoom.
 * Abort and the destructor set atomic flags, interrupt the socket and wake both waits, so the
 * exchange stops at its next abort check.
 */
#include "net/http_thread.h"

#include "platform/date_time.h"
#include "platform/thread_priority.h"

namespace pelinor {

THttpThread::THttpThread(std::function<void()> post_one)
    : post_one_(std::move(post_one)), worker_([this] { Execute(); }) {}

// terminated_ is set under lock_ so that Execute's wait predicate sees it; the interrupt and
// wake-ups cut a running request short before the join.
THttpThread::~THttpThread() {
  {
    std::lock_guard guard(lock_);
    terminated_ = true;
  }
  terminating_ = true;
  aborted_ = true;
  connection_.Socket().Interrupt();
  WakeWaits();
  worker_.join();
}

void THttpThread::Start(THttpRequest request) {
  {
    std::lock_guard guard(lock_);
    // A new request is refused until the previous one has ended and the owner has drained every
    // item it queued, so the items of two requests never mix.
    if (!done_ || !queue_.Empty()) throw EHttpClientError("Component is already active");
    aborted_ = false;
    done_ = false;
    request_ = std::move(request);
  }
  request_event_.notify_all();
}

void THttpThread::Abort() {
  aborted_ = true;
  connection_.Socket().Interrupt();
  WakeWaits();
}

void THttpThread::WakeWaits() {
  { std::lock_guard guard(lock_); }  // a waiter is either asleep or sees the flags
  request_event_.notify_all();
  room_event_.notify_all();
}

bool THttpThread::Busy() {
  std::lock_guard guard(lock_);
  return !done_ || !queue_.Empty();
}

std::optional<THttpQueueItem> THttpThread::TakeItem() {
  std::optional<THttpQueueItem> item;
  {
    std::lock_guard guard(lock_);
    item = queue_.Take();
  }
  // Taking an item frees a slot, so a worker held in WaitForRoom may continue.
  room_event_.notify_all();
  return item;
}

THttpResponseHeader THttpThread::Header() {
  std::lock_guard guard(header_lock_);
  return header_;
}

void THttpThread::Execute() {
  for (;;) {
    std::unique_lock guard(lock_);
    request_event_.wait(guard, [&] { return terminated_ || request_.has_value(); });
    if (terminated_) return;
    THttpRequest request = std::move(*request_);
    request_.reset();
    // The lock is released before running, so the owner can call Busy, TakeItem and Abort
    // meanwhile.
    guard.unlock();
    Run(request);
  }
}

void THttpThread::Run(THttpRequest& request) {
  ApplyPriority(request.Priority);
  start_tick_ = platform::tick_count();
  {
    std::lock_guard guard(header_lock_);
    // Clears the previous request's header, so Header never returns its fields for this request.
    header_ = THttpResponseHeader{};
  }
  Notify(request, THttpPhase::hpStart, request.URL, 0, 0, 0);
  THttpPhase end = THttpPhase::hpDone;
  std::exception_ptr failure;
  std::string message;
  try {
    THttpExchange exchange(
        connection_, request,
        {[this] { CheckAbort(); },
         [&](THttpPhase phase, std::string text, std::int64_t count, std::int64_t received,
             std::int64_t expected) {
           if (request.NotifyPhases.Has(phase)) WaitForRoom();
           Notify(request, phase, std::move(text), count, received, expected);
         },
         [this](const THttpResponseHeader& header) {
           std::lock_guard guard(header_lock_);
           header_ = header;
         }});
    exchange.Perform();
  } catch (const AbortSignal&) {
    end = THttpPhase::hpAborted;
  } catch (const std::exception& error) {
    // An exception raised after Abort, such as a read on the interrupted socket, counts as an
    // abort rather than an error.
    end = aborted_ ? THttpPhase::hpAborted : THttpPhase::hpError;
    failure = std::current_exception();
    message = error.what();
  } catch (...) {
    end = aborted_ ? THttpPhase::hpAborted : THttpPhase::hpError;
    failure = std::current_exception();
    message = "Unknown failure";
  }
  // The connection closes first. Then come the end item with the body (whatever the outcome), the
  // failure, and last the end phase, which sets done_.
  CloseConnection();
  Queue({THttpQueueItem::Kind::RequestEnd, {}, std::move(request.Response), nullptr});
  // Handed over, not shared: the owner thread alone then holds the failure
  // and frees it.
  if (end == THttpPhase::hpError) Queue({THttpQueueItem::Kind::Exception, {}, nullptr, std::move(failure)});
  Notify(request, end, end == THttpPhase::hpError ? message : std::string(), 0, 0, 0);
}

void THttpThread::CheckAbort() {
  if (aborted_ || terminating_) throw AbortSignal{};
}

void THttpThread::WaitForRoom() {
  std::unique_lock guard(lock_);
  // Also returns on abort or shutdown so that a full queue cannot hold the worker; CheckAbort then
  // raises.
  room_event_.wait(guard, [&] { return queue_.Size() < kMaxQueuedItems || aborted_ || terminating_; });
  guard.unlock();
  CheckAbort();
}

void THttpThread::Notify(const THttpRequest& request, THttpPhase phase, std::string text,
                         std::int64_t count, std::int64_t received, std::int64_t expected) {
  const bool ends = phase == THttpPhase::hpDone || phase == THttpPhase::hpAborted ||
                    phase == THttpPhase::hpError;
  bool posted = false;
  {
    std::lock_guard guard(lock_);
    if (request.NotifyPhases.Has(phase)) {
      THttpStatus status;
      status.Method = request.Method;
      status.Phase = phase;
      status.Elapsed = platform::tick_count() - start_tick_;
      if (phase != THttpPhase::hpBytesRcvd && phase != THttpPhase::hpChunkRcvd &&
          phase != THttpPhase::hpBodyRcvd) {
        // Phases without byte counts report the text length in both fields, e.g. a 23-character
        // URL gives Received 23 and Expected 23.
        received = expected = static_cast<std::int64_t>(text.size());
      }
      status.Text = std::move(text);
      status.Count = count;
      status.Received = received;
      status.Expected = expected;
      posted = queue_.Add({THttpQueueItem::Kind::Status, std::move(status), nullptr, nullptr});
    }
    // done_ is set even when the end phase was not asked for, so Busy still turns false.
    if (ends) done_ = true;
  }
  // post_one_ runs after lock_ is released, and not at all for a status that merged into a waiting
  // one.
  if (posted) post_one_();
}

void THttpThread::Queue(THttpQueueItem item) {
  bool posted;
  {
    std::lock_guard guard(lock_);
    posted = queue_.Add(std::move(item));
  }
  if (posted) post_one_();
}

void THttpThread::CloseConnection() {
  try {
    connection_.Disconnect();
  } catch (const std::exception&) {
    // The connection is closed either way; the request's outcome is known.
  }
  connection_.Socket().Close();
}

void THttpThread::ApplyPriority(TThreadPriority priority) {
  // One nice value per TThreadPriority in enum order, from tpIdle (19) to tpHighest (-10).
  static constexpr int kNice[] = {19, 10, 5, 0, -5, -10};
  platform::set_this_thread_nice(kNice[static_cast<int>(priority)]);
}

}  // namespace pelinor
