// The update by Internet: downloads the update and its detached signature
// over plain HTTP with the HTTP client, checks the signature against the
// key built into the program, writes the file into the user's cache folder
// and opens it with the desktop's opener (a .deb opens in the software
// installer). Nothing unsigned is ever written or opened.
//
// Run is modal: the progress window waits with "Отмена" while the worker
// thread downloads; the client's statuses arrive on the main thread.
#pragma once

#include <QString>

#include <functional>
#include <exception>
#include <string>
#include <string_view>

#include "logic/user_dialogs.h"
#include "net/http_client.h"
#include "ui/bridges/qt_owner_thread.h"

namespace pelinor {

class TTreeLoadForm;

// Redirects followed for one file, at most; one more fails the update.
inline constexpr int kMaxUpdateRedirects = 10;

class TUpdateFlow {
 public:
  enum class TResult {
    Nothing,  // nothing newer on the site, nothing done
    Started,  // the update was opened: the program should now close normally
    Failed,   // a message said what went wrong; the program goes on
  };
  using TOpener = std::function<bool(const QString& file)>;

  // Messages go through dialogs; progress is the program's progress window.
  TUpdateFlow(TUserDialogs& dialogs, TTreeLoadForm& progress);
  TUpdateFlow(const TUpdateFlow&) = delete;
  TUpdateFlow& operator=(const TUpdateFlow&) = delete;

  // The proxy from an http_proxy value ("host:port", with or without
  // "http://"): empty means no proxy; a host without a port, or a port that
  // is no number, leaves the proxy as it was.
  void ConfigureProxy(std::string_view http_proxy);
  // The same from the environment's http_proxy.
  void ConfigureProxyFromEnvironment();

  // Downloads url and url + ".sig", checks the signature with the public key
  // (64 hexadecimal digits), saves the file as <cache folder>/<last segment
  // of url> and opens it. Every outcome has been told in a message.
  TResult Run(const std::string& url, const std::string& public_key_hex);

  // Opens the saved update; QDesktopServices::openUrl by default.
  TOpener open_file;

  // $XDG_CACHE_HOME/Pelinor (the generic cache location + "/Pelinor").
  static QString CacheFolder();
  // The name the download of url is saved under in the cache folder.
  static QString CacheFileName(const std::string& url);

  // The client with the settings above (its state can be read, e.g. by tests).
  THttpClient& HttpClient() { return FClient; }

 private:
  enum class TStage { Update, Signature };
  // One file being fetched, with the redirects it went through.
  struct TFetch {
    std::string url;  // the address requested last
    int redirects = 0;
    int status = 0;
    std::string body;
  };

  // Shows the progress window until both files are in or the run failed;
  // true when they are in (whatever their status codes).
  bool Download(const std::string& url);
  void StartFetch(TStage stage, const std::string& url);
  void HttpClientStatus(const THttpStatus& status);
  void RequestDone();
  void FollowRedirect(TFetch& fetch);
  // Ends the progress window; a failure keeps its cause for the message.
  void EndDownload(bool done, std::string_view cause = {});
  void ShowNotDone(std::string_view cause);
  TResult DownloadFinished(const std::string& public_key_hex);
  bool SignatureAccepted(const std::string& public_key_hex);
  // Writes the verified update; its path, or empty after a message.
  QString SaveUpdate();

  TUserDialogs& FDialogs;
  TQtOwnerThread FOwner;
  THttpClient FClient{FOwner};
  TTreeLoadForm& FProgress;

  // The run in progress.
  std::string FUpdateUrl;
  TStage FStage = TStage::Update;
  TFetch FUpdate;
  TFetch FSignature;
  bool FDownloading = false;
  // The exception of the request that failed, delivered before its status.
  std::exception_ptr FFailure;
  std::string FFailureCause;
};

}  // namespace pelinor
