/*
 * Runs the update download as a chain of asynchronous HTTP requests driven by the client's status
 * callbacks: Run checks the address, Download starts the first fetch and waits in the progress
 * window, and each finished request follows a redirect, starts the signature fetch or ends the
 * wait through EndDownload. FStage, FUpdate, FSignature, FDownloading and the failure fields carry
 * the run between callbacks and are reset at each download. DownloadFinished then judges the
 * codes, verifies, saves and opens, stopping with its own message at the first failure.
 */
#include "ui/update/update_flow.h"

#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <cstdlib>

#include "logic/logic_texts.h"
#include "net/http_message.h"
#include "net/wsa_error.h"
#include "net/proxy_setting.h"
#include "net/update_signature.h"
#include "ui/dialogs/progress_window.h"
#include "ui/update/update_texts.h"

namespace pelinor {
namespace {

// A server cannot make a message box longer than this.
constexpr std::size_t kMaxCauseLength = 300;

// Sent with every request; a server that honours it answers 304, which DownloadFinished reports as
// nothing newer.
const char* const kIfModifiedSince = "If-Modified-Since=Mon, 20 Mar 2000 00:00:00 GMT";
// Used when the address has no usable last segment, so the file still lands inside the cache
// folder.
const char* const kFallbackFileName = "pelinor-update";

// Applied both to the first address and to every redirect target.
bool IsHttpUrl(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("http") && !url.host().isEmpty();
}

// A text a server had a say in, fit for a message: printable ASCII and
// line ends only, and not too long.
std::string Printable(std::string_view text) {
  std::string shown;
  // Only the first 300 bytes are looked at; each byte outside printable ASCII, such as 0x7F or
  // each byte of a UTF-8 letter, becomes '?', so "Ok\x01" shows as "Ok?", and a longer text gets
  // "..." after the cut.
  for (char c : text.substr(0, kMaxCauseLength)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += (byte >= 0x20 && byte < 0x7F) || c == '\r' || c == '\n' ? c : '?';
  }
  if (text.size() > kMaxCauseLength) shown += "...";
  return shown;
}

void ShowMessage(TUserDialogs& dialogs, std::string_view title, const std::string& text,
                 TMsgIcon icon) {
  Show(dialogs, TMessage{title, text}, icon);
}

std::string SocketCause(int code) {
  switch (code) {
    case WSAETIMEDOUT: return std::string(update_msg::kCauseTimeOut);
    case WSAECONNREFUSED: return std::string(update_msg::kCauseRefused);
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAESHUTDOWN: return std::string(update_msg::kCauseReset);
    case WSAHOST_NOT_FOUND:
    case WSATRY_AGAIN:
    case WSANO_DATA: return std::string(update_msg::kCauseHostNotFound);
    case WSAENETDOWN:
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH: return std::string(update_msg::kCauseUnreachable);
  }
  // Codes without their own cause get the generic one with the code's name, or its number when the
  // name is empty.
  const std::string_view name = WsaErrorName(code);
  return std::string(update_msg::kCauseNetwork) + " (" +
         (name.empty() ? std::to_string(code) : std::string(name)) + ").";
}

// Why a request failed, in the user's words.
std::string NetworkCause(const std::exception_ptr& failure) {
  try {
    // Rethrowing lets the catch clauses pick by type; a null pointer throws nothing and falls to
    // the generic cause.
    if (failure) std::rethrow_exception(failure);
  } catch (const EWSAError& error) {
    return SocketCause(error.ErrorCode());
  } catch (const EHttpClientError& error) {
    switch (error.Kind()) {
      case THttpFailure::TimeOut: return std::string(update_msg::kCauseTimeOut);
      case THttpFailure::Closed: return std::string(update_msg::kCauseClosed);
      case THttpFailure::TooLong: return std::string(update_msg::kCauseTooLong);
      case THttpFailure::File: return std::string(update_msg::kCauseFile);
      case THttpFailure::Protocol: return std::string(update_msg::kCauseProtocol);
    }
  } catch (...) {
  }
  // Reached for a null failure, an unknown exception type, or an HTTP failure kind the switch does
  // not list.
  return std::string(update_msg::kCauseNetwork) + ".";
}

}  // namespace

TUpdateFlow::TUpdateFlow(TUserDialogs& dialogs, TTreeLoadForm& progress)
    : FDialogs(dialogs), FProgress(progress) {
  // Public and replaceable; Run calls it only with a file that was verified and saved.
  open_file = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
  FClient.SetThreadPrior(TThreadPriority::tpLower);
  FClient.SetTimeOut(60000);
  FClient.SetBodyMode(TBodyMode::bmString);
  FClient.SetHttpVersion("HTTP/1.0");
  FClient.SetPort(80);
  FClient.SetProxyPort(80);
  FClient.SetReqFields({"Accept=*/*", kIfModifiedSince});
  FClient.SetNotifyPhases({THttpPhase::hpDone, THttpPhase::hpAborted, THttpPhase::hpError});
  FClient.OnStatus = [this](THttpClient&, const THttpStatus& status) { HttpClientStatus(status); };
  FClient.OnException = [this](THttpClient&, std::exception_ptr error) { FFailure = error; };
}

void TUpdateFlow::ConfigureProxy(std::string_view http_proxy) {
  if (TrimHttpSpace(http_proxy).empty()) {
    FClient.SetProxyServer("");
    return;
  }
  const auto proxy = ParseProxySetting(http_proxy);
  if (!proxy || !proxy->PortGiven) return;
  FClient.SetProxyServer(proxy->Server);
  FClient.SetProxyPort(proxy->Port);
}

void TUpdateFlow::ConfigureProxyFromEnvironment() {
  const char* value = std::getenv("http_proxy");
  ConfigureProxy(value != nullptr ? value : "");
}

QString TUpdateFlow::CacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/Pelinor");
}

QString TUpdateFlow::CacheFileName(const std::string& url) {
  const QString name = QUrl(QString::fromStdString(url)).fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return QString::fromLatin1(kFallbackFileName);
  return name;
}

TUpdateFlow::TResult TUpdateFlow::Run(const std::string& url, const std::string& public_key_hex) {
  if (!IsHttpUrl(QUrl(QString::fromStdString(url)))) {
    ShowNotDone(update_msg::kCauseNotHttp);
    return TResult::Failed;
  }
  TResult result = TResult::Failed;
  if (Download(url)) {
    result = DownloadFinished(public_key_hex);
  } else {
    ShowNotDone(FFailureCause);
  }
  FUpdate = {};  // the download is not kept in memory
  FSignature = {};
  return result;
}

bool TUpdateFlow::Download(const std::string& url) {
  FUpdateUrl = url;
  // Resets the previous run, including the redirect counters of both fetches.
  FUpdate = {};
  FSignature = {};
  FFailureCause.clear();
  FDownloading = true;
  StartFetch(TStage::Update, url);
  const QString connecting = QString::fromUtf8(
      update_msg::kConnecting.data(), static_cast<qsizetype>(update_msg::kConnecting.size()));
  // A request that could not even start has ended the download already.
  const bool downloaded =
      FDownloading && FProgress.WaitCancellable(connecting) == TTreeLoadForm::kWaitDone;
  FDownloading = false;
  // Cancelled: the worker stops; its last statuses are ignored.
  if (FClient.Busy()) FClient.Abort(true);
  return downloaded;
}

void TUpdateFlow::StartFetch(TStage stage, const std::string& url) {
  // FStage tells RequestDone which fetch the next status belongs to; the fetch's url is the base
  // for a relative redirect.
  FStage = stage;
  (stage == TStage::Update ? FUpdate : FSignature).url = url;
  // Cleared so a cause from an earlier request cannot be reported for this one.
  FFailure = nullptr;
  try {
    FClient.Get(url);
  } catch (const std::exception&) {
    // A request that throws at once ends the wait before it begins, which Download notices through
    // FDownloading.
    EndDownload(false, NetworkCause(std::current_exception()));
  }
}

void TUpdateFlow::HttpClientStatus(const THttpStatus& status) {
  // After EndDownload or a cancel, late statuses from the worker must not restart or end anything.
  if (!FDownloading) return;
  switch (status.Phase) {
    case THttpPhase::hpDone:
      RequestDone();
      break;
    case THttpPhase::hpError:
      EndDownload(false, NetworkCause(FFailure));
      break;
    case THttpPhase::hpAborted:
      EndDownload(false);
      break;
    default:
      break;
  }
}

void TUpdateFlow::RequestDone() {
  TFetch& fetch = FStage == TStage::Update ? FUpdate : FSignature;
  const int code = FClient.StatusCode();
  // Only 301 and 302 are followed; any other code, 304 included, is kept as the fetch's result.
  if (code == 301 || code == 302) {
    FollowRedirect(fetch);
    return;
  }
  fetch.status = code;
  fetch.body = FClient.Body();
  // A status from 200 to 300 on the update fetches the signature from the original address plus
  // ".sig", even when the update itself was redirected; the signature's own code is judged later.
  if (FStage == TStage::Update && code >= 200 && code <= 300) {
    StartFetch(TStage::Signature, FUpdateUrl + ".sig");
    return;
  }
  // Both files are in, or the update ended with a status that DownloadFinished reports.
  EndDownload(true);
}

void TUpdateFlow::FollowRedirect(TFetch& fetch) {
  // With kMaxUpdateRedirects at 10, ten redirects are followed and the eleventh fails.
  if (fetch.redirects >= kMaxUpdateRedirects) {
    EndDownload(false, update_msg::kCauseTooManyRedirects);
    return;
  }
  const std::string location = FClient.ResponseField("Location");
  if (location.empty()) {
    EndDownload(false, update_msg::kCauseRedirectWithoutAddress);
    return;
  }
  // A relative address is taken from the one that was redirected.
  const QUrl target =
      QUrl(QString::fromStdString(fetch.url)).resolved(QUrl(QString::fromUtf8(location)));
  if (!IsHttpUrl(target)) {
    EndDownload(false, std::string(update_msg::kCauseRedirectNotHttp) + "\r\n" +
                           Printable(target.toEncoded().toStdString()));
    return;
  }
  // Counted per fetch, so the signature fetch has its own limit.
  ++fetch.redirects;
  StartFetch(FStage, target.toString(QUrl::FullyEncoded).toStdString());
}

void TUpdateFlow::EndDownload(bool done, std::string_view cause) {
  FDownloading = false;
  FFailureCause = std::string(cause);
  // A failure is ended as cancelled, so Download returns false and Run shows FFailureCause.
  FProgress.EndWait(done ? TTreeLoadForm::kWaitDone : TTreeLoadForm::kWaitCancelled);
}

void TUpdateFlow::ShowNotDone(std::string_view cause) {
  std::string text(update_msg::kNotDone.text);
  // An empty cause, as after a cancel, leaves only the general text.
  if (!cause.empty()) text.append("\r\n\r\n").append(cause);
  ShowMessage(FDialogs, update_msg::kNotDone.title, text, TMsgIcon::Information);
}

TUpdateFlow::TResult TUpdateFlow::DownloadFinished(const std::string& public_key_hex) {
  const int code = FUpdate.status;
  if (code == 304) {
    Show(FDialogs, update_msg::kNotNewer, TMsgIcon::Information);
    return TResult::Nothing;
  }
  // Other codes outside 200 to 300 name themselves in the title, e.g. "HTTP error 404".
  if (code < 200 || code > 300) {
    ShowMessage(FDialogs, std::string(update_msg::kHttpError.title) + std::to_string(code),
                std::string(update_msg::kHttpError.text), TMsgIcon::Warning);
    return TResult::Failed;
  }
  // Verifying comes before saving, so a body without a valid signature is never written.
  if (!SignatureAccepted(public_key_hex)) return TResult::Failed;
  const QString file = SaveUpdate();
  if (file.isEmpty()) return TResult::Failed;
  Show(FDialogs, update_msg::kStarting, TMsgIcon::Information);
  if (!open_file(file)) {
    Show(FDialogs, update_msg::kCannotStart, TMsgIcon::Error);
    return TResult::Failed;
  }
  return TResult::Started;
}

bool TUpdateFlow::SignatureAccepted(const std::string& public_key_hex) {
  // Only 200 to 299 counts as a signature; a missing one, e.g. 404, stops the update.
  if (FSignature.status < 200 || FSignature.status > 299) {
    Show(FDialogs, update_msg::kNoSignature, TMsgIcon::Error);
    return false;
  }
  switch (VerifyUpdateSignature(FUpdate.body, FSignature.body, public_key_hex)) {
    case TSignatureCheck::Valid:
      return true;
    case TSignatureCheck::Invalid:
      Show(FDialogs, update_msg::kBadSignature, TMsgIcon::Error);
      return false;
    case TSignatureCheck::BadKey:
      Show(FDialogs, update_msg::kBadKey, TMsgIcon::Error);
      return false;
    case TSignatureCheck::NoLibrary:
      Show(FDialogs, update_msg::kNoCryptoLibrary, TMsgIcon::Error);
      return false;
  }
  return false;
}

QString TUpdateFlow::SaveUpdate() {
  const QString folder = CacheFolder();
  // QSaveFile writes a temporary file beside the target and renames it only
  // when everything is on disk; otherwise the temporary file is removed.
  QSaveFile file(folder + QLatin1Char('/') + CacheFileName(FUpdateUrl));
  // mkpath creates missing folders and also succeeds when the folder already exists.
  if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)) {
    Show(FDialogs, update_msg::kCannotCreate, TMsgIcon::Error);
    return {};
  }
  const auto size = static_cast<qint64>(FUpdate.body.size());
  // A short write skips the commit, so nothing is renamed into place.
  if (file.write(FUpdate.body.data(), size) != size || !file.commit()) {
    Show(FDialogs, update_msg::kWriteFailed, TMsgIcon::Warning);
    return {};
  }
  return file.fileName();
}

}  // namespace pelinor
