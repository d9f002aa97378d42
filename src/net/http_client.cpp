/*
 * Holds the settings for one request at a time, which may change only while the client is idle,
 * and turns each Get into a THttpRequest run by a worker THttpThread that is created on first use.
 * The worker's wake-up callback only posts TakeOne to the owner's thread, guarded by a weak
 * pointer to alive_, so posted work does nothing once the client is gone. Each TakeOne turns one
 * queued item into an OnStatus or OnException call, or moves a string body into Body.
 */
#include "net/http_client.h"

#include <algorithm>
#include <cctype>

#include "net/http_message.h"
#include "net/http_thread.h"

namespace pelinor {

THttpClient::THttpClient(IOwnerThread& owner, platform::FileSystem& files)
    : owner_(owner), files_(files) {}

THttpClient::~THttpClient() { thread_.reset(); }

void THttpClient::CheckIdle() {
  if (Busy()) throw EHttpClientError("This property cannot be changed in 'Active' state");
}

void THttpClient::SetThreadPrior(TThreadPriority value) {
  CheckIdle();
  thread_prior_ = value;
}
void THttpClient::SetTimeOut(int value) {
  CheckIdle();
  time_out_ = value;
}
void THttpClient::SetBodyMode(TBodyMode value) {
  CheckIdle();
  body_mode_ = value;
}
void THttpClient::SetBody(std::string value) {
  CheckIdle();
  body_ = std::move(value);
}
void THttpClient::SetHttpVersion(std::string_view value) {
  CheckIdle();
  // A version that cannot be read yields nullopt and a newer one compares positive; both are
  // refused. Lower-case "http/1.0" passes, since the prefix is compared without case, and is
  // stored as "HTTP/1.0".
  auto order = CompareHttpVersions(value, kHighestHttpVersion);
  if (!order || *order > 0)
    throw EHttpClientError("Version " + std::string(value) + " is not supported by this component");
  http_version_ = std::string(value);
  std::transform(http_version_.begin(), http_version_.end(), http_version_.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
}
void THttpClient::SetPort(int value) {
  CheckIdle();
  port_ = value;
}
void THttpClient::SetProxyServer(std::string value) {
  CheckIdle();
  proxy_server_ = std::move(value);
}
void THttpClient::SetProxyPort(int value) {
  CheckIdle();
  proxy_port_ = value;
}
void THttpClient::SetReqFields(std::vector<std::string> value) {
  CheckIdle();
  req_fields_ = std::move(value);
}
void THttpClient::SetNotifyPhases(THttpPhases value) {
  CheckIdle();
  notify_phases_ = value;
}
void THttpClient::SetMaxBodySize(std::uint64_t value) {
  CheckIdle();
  max_body_size_ = value;
}

void THttpClient::Get(const std::string& url) {
  if (Busy()) throw EHttpClientError("Component is already active");
  THttpRequest request;
  // In string mode Body is emptied now and refilled only when the request ends. In file mode Body
  // is the path, and a file that cannot be created throws here, before the worker starts.
  if (body_mode_ == TBodyMode::bmString) {
    body_.clear();
    request.Response = std::make_unique<TStringBodySink>();
  } else {
    request.Response = std::make_unique<TFileBodySink>(files_, body_);
  }
  request.Method = "GET";
  request.URL = url;
  request.HttpVersion = http_version_;
  request.Port = port_;
  request.ProxyServer = proxy_server_;
  request.ProxyPort = proxy_port_;
  request.TimeOut = time_out_;
  request.RequestFields = req_fields_;
  request.NotifyPhases = notify_phases_;
  request.MaxBodySize = max_body_size_;
  request.Priority = thread_prior_;
  if (!thread_) {
    std::weak_ptr<int> alive = alive_;
    thread_ = std::make_unique<THttpThread>([this, alive] {
      owner_.Post([this, alive] {
        if (alive.lock()) TakeOne();
      });
    });
  }
  thread_->Start(std::move(request));
}

void THttpClient::TakeOne() {
  // One item per posted call; an empty queue makes the call a no-op.
  auto item = thread_->TakeItem();
  if (!item) return;
  switch (item->kind) {
    case THttpQueueItem::Kind::Status:
      if (OnStatus) OnStatus(*this, item->status);
      break;
    case THttpQueueItem::Kind::RequestEnd:
      if (body_mode_ == TBodyMode::bmString && item->response) body_ = item->response->TakeText();
      break;
    case THttpQueueItem::Kind::Exception:
      if (OnException) OnException(*this, item->error);
      break;
  }
}

void THttpClient::Abort(bool wait) {
  if (!thread_) return;
  // With wait, the owner's posted work keeps running, so queued items, including the request's
  // end, are delivered while waiting.
  thread_->Abort();
  while (wait && Busy()) owner_.ProcessPosted(500);
}

bool THttpClient::Busy() { return thread_ && thread_->Busy(); }

THttpResponseHeader THttpClient::Header() { return thread_ ? thread_->Header() : THttpResponseHeader{}; }

int THttpClient::StatusCode() { return Header().StatusCode; }
std::vector<std::string> THttpClient::ResponseFields() { return Header().Fields; }
std::string THttpClient::ResponseField(std::string_view name) {
  return FindField(Header().Fields, name).value_or("");
}
std::string THttpClient::HeaderText() { return Header().HeaderText; }
std::string THttpClient::StatusLine() { return Header().StatusLine; }

}  // namespace pelinor
