// THttpClient: fetches one URL at a time with an HTTP GET on a worker thread
// and reports the progress to its owner through status records delivered on
// the owner's thread (through IOwnerThread), in the order they occurred. The
// body goes into the Body string or into the file that Body names.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/http_exchange.h"
#include "net/http_types.h"
#include "net/owner_thread.h"
#include "platform/file_system.h"

namespace pelinor {

class THttpThread;

class THttpClient {
 public:
  using TStatusEvent = std::function<void(THttpClient&, const THttpStatus&)>;
  using TExceptionEvent = std::function<void(THttpClient&, std::exception_ptr)>;

  // Bodies in file mode are written through `files`.
  explicit THttpClient(IOwnerThread& owner,
                       platform::FileSystem& files = platform::posix_file_system());
  // Aborts a running request and waits for the worker to end.
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Every setter raises "This property cannot be changed in 'Active' state"
  // while the client is busy.
  TThreadPriority ThreadPrior() const { return thread_prior_; }
  void SetThreadPrior(TThreadPriority value);
  // Milliseconds without data (or without a connection) before "Time OUT".
  int TimeOut() const { return time_out_; }
  void SetTimeOut(int value);
  TBodyMode BodyMode() const { return body_mode_; }
  void SetBodyMode(TBodyMode value);
  // bmString: the body of the last request; bmFile: the file to write.
  const std::string& Body() const { return body_; }
  void SetBody(std::string value);
  const std::string& HttpVersion() const { return http_version_; }
  // Raises "Version %s is not supported by this component" above HTTP/1.1.
  void SetHttpVersion(std::string_view value);
  int Port() const { return port_; }
  void SetPort(int value);
  const std::string& ProxyServer() const { return proxy_server_; }
  void SetProxyServer(std::string value);
  int ProxyPort() const { return proxy_port_; }
  void SetProxyPort(int value);
  // Request header fields as "Name=Value".
  const std::vector<std::string>& ReqFields() const { return req_fields_; }
  void SetReqFields(std::vector<std::string> value);
  THttpPhases NotifyPhases() const { return notify_phases_; }
  void SetNotifyPhases(THttpPhases value);
  // The most body bytes a request keeps (string) or writes (file).
  std::uint64_t MaxBodySize() const { return max_body_size_; }
  void SetMaxBodySize(std::uint64_t value);

  TStatusEvent OnStatus;
  // A failed request's exception, delivered before its hpError status.
  TExceptionEvent OnException;

  // Starts a GET; raises "Component is already active" while busy.
  void Get(const std::string& url);
  // Stops the running request (it ends with hpAborted). With `wait`, runs the
  // owner's posted work until the request has ended.
  void Abort(bool wait);
  bool Busy();

  // The last response (filled before its hpHeaderRcvd status is delivered).
  int StatusCode();
  std::vector<std::string> ResponseFields();
  // The value of a response field, name compared without regard to case.
  std::string ResponseField(std::string_view name);
  std::string HeaderText();
  std::string StatusLine();

 private:
  void CheckIdle();
  void TakeOne();
  THttpResponseHeader Header();

  IOwnerThread& owner_;
  platform::FileSystem& files_;
  TThreadPriority thread_prior_ = TThreadPriority::tpLower;
  int time_out_ = 60000;
  TBodyMode body_mode_ = TBodyMode::bmString;
  std::string body_;
  std::string http_version_ = "HTTP/1.0";
  int port_ = 80;
  std::string proxy_server_;
  int proxy_port_ = 80;
  std::vector<std::string> req_fields_{"Accept=*/*"};
  THttpPhases notify_phases_ =
      THttpPhases::All().Without(THttpPhase::hpBytesRcvd).Without(THttpPhase::hpChunkRcvd);
  std::uint64_t max_body_size_ = kDefaultMaxBodySize;
  // Work posted to the owner runs only while the client lives.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<THttpThread> thread_;
};

}  // namespace pelinor
