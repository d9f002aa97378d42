// The update by Internet end to end against a scripted HTTP server on
// 127.0.0.1: the download, its signature, the file in the cache folder and
// the opener, and every way it can fail.
#include "ui/update_flow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

#include "net/loopback_server.h"
#include "ui/update/scripted_replies.h"
#include "ui/update/update_flow_fixture.h"

namespace pelinor {
namespace {

using test::Found;
using test::Hold;
using test::kArchive;
using test::NotFound;
using test::Ok;
using test::Response;
using test::ScriptedHttpServer;
using test::Send;
using test::UpdateFlowTest;
using test::WaitWindow;
using TResult = TUpdateFlow::TResult;

// Calls act, on the main thread, once ready() holds (polled by a timer
// while the flow's window is modal).
void When(std::function<bool()> ready, std::function<void()> act) {
  // The timer is parented to qApp, so it outlives this call. It polls every 10 ms, which works
  // because the flow's modal wait window keeps running the event loop while the download is
  // waiting.
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
    // The timer is stopped before act runs, so an act that blocks or runs events of its own is
    // never started a second time. deleteLater is used because the timer is still inside its own
    // timeout signal.
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    act();
  });
  timer->start(10);
}

// The server answers three connections in order: a redirect, the archive, then the signature.
TEST_F(UpdateFlowTest, RedirectedDownloadWithAGoodSignatureIsSavedAndOpened) {
  ScriptedHttpServer server;
  // The server is built without scripts because its address is needed first. The redirect points
  // back to the same server under /mirror.
  server.SetScripts({{Send(Found(server.Url("/mirror/pelinor.deb")))},
                     {Send(Ok(kArchive))},
                     {Send(Ok(key_.Sign(kArchive)))}});
  dialogs_.Expect("Запуск обновленной программы");
  EXPECT_EQ(Run(server.Url("/products/pelinor.deb")), TResult::Started);
  dialogs_.VerifyDone();

  const auto requests = server.Requests();
  // One request per script. The first is compared whole, so the exact header set, including the
  // fixed If-Modified-Since date, is pinned down.
  ASSERT_EQ(requests.size(), 3u);
  const std::string port = std::to_string(server.Port());
  EXPECT_EQ(requests[0],
            "GET /products/pelinor.deb HTTP/1.0\r\nHost: 127.0.0.1:" + port + "\r\n"
            "Accept: */*\r\nIf-Modified-Since: Mon, 20 Mar 2000 00:00:00 GMT\r\n\r\n");
  // Only the request line of the redirected download is compared.
  EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")), "GET /mirror/pelinor.deb HTTP/1.0");
  // The signature is asked for beside the address the user set.
  EXPECT_EQ(requests[2].substr(0, requests[2].find("\r\n")),
            "GET /products/pelinor.deb.sig HTTP/1.0");

  // CachedFiles includes hidden files, so this also proves that no temporary file is left beside
  // the saved one.
  EXPECT_EQ(CachedFiles(), QStringList{"pelinor.deb"});
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], CacheFolder() + "/pelinor.deb");
  QFile saved(opened_[0]);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), kArchive);
}

// Each case must end without a file in the cache and without the opener being called. The
// connections field is how many times the server was connected to.
TEST_F(UpdateFlowTest, NothingUnverifiedIsWrittenOrOpened) {
  const std::string not_done = "Операция не выполнена";
  struct Case {
    const char* name;
    std::vector<test::ServerScript> scripts;  // %SELF% is the requested address
    const char* title;
    TResult result;
    std::string text_part;  // found in the message's text
    int connections;
  } cases[] = {
      {"not modified", {{Send("HTTP/1.0 304 Not Modified\r\n\r\n")}}, "Обновлять меня пока рано",
       TResult::Nothing, "не новее той", 1},
      {"not found", {{Send(NotFound())}}, "HTTP error 404", TResult::Failed,
       "Ошибка соединения, либо Internet-сайт временно\r\nнедоступен.", 1},
      {"signature of other bytes", {{Send(Ok(kArchive))}, {Send(Ok(key_.Sign(kArchive + "x")))}},
       "Подпись обновления неверна", TResult::Failed, "файл поврежден", 2},
      {"signature by another key",
       {{Send(Ok(kArchive))}, {Send(Ok(test::TTestSigningKey().Sign(kArchive)))}},
       "Подпись обновления неверна", TResult::Failed, "под-\r\nменен", 2},
      {"no signature on the site", {{Send(Ok(kArchive))}, {Send(NotFound())}},
       "Обновление не подписано", TResult::Failed, "Полученный файл удален", 2},
      // The network layer's causes are told in Russian ("Connection closed
      // after ..." before).
      {"body cut short", {{Send(Response("HTTP/1.0 200 OK", kArchive).substr(0, 500))}}, not_done.c_str(),
       TResult::Failed, "\r\n\r\nПричина: соединение с сервером прервалось\r\nдо конца передачи.", 1},
      {"a server that speaks no HTTP", {{Send("SSH-2.0-OpenSSH\r\n\r\n")}}, not_done.c_str(),
       TResult::Failed, "\r\n\r\nПричина: сервер прислал ответ, который\r\nпрограмма не понимает.", 1},
      {"body without a length cut short: only the signature can tell",
       {{Send("HTTP/1.0 200 OK\r\n\r\n" + kArchive.substr(0, 1000))}, {Send(Ok(key_.Sign(kArchive)))}},
       "Подпись обновления неверна", TResult::Failed, "", 2},
      {"redirect loop", {{Send(Found("%SELF%"))}}, not_done.c_str(), TResult::Failed,
       "\r\n\r\nПричина: сервер перенаправил запрос больше 10 раз.", 1 + kMaxUpdateRedirects},
      {"redirect away from http", {{Send(Found("https://127.0.0.1/pelinor.deb"))}},
       not_done.c_str(), TResult::Failed, "не начинается с http://\r\nhttps://127.0.0.1/pelinor.deb", 1},
      {"redirect without an address",
       {{Send("HTTP/1.0 301 Moved\r\nContent-Length: 0\r\n\r\n")}}, not_done.c_str(),
       TResult::Failed, "без адреса", 1},
  };
  // Each case gets a new server, so its connection count and requests start from zero. The
  // fixture's dialogs and opened_ are shared across cases and are checked empty each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHttpServer server;
    const std::string url = server.Url("/pelinor.deb");
    // The scripts are copied because c is const. Each step's first %SELF% (six characters) becomes
    // the server's own address, which turns a Found reply into a redirect to itself.
    auto scripts = c.scripts;
    for (auto& script : scripts) {
      for (auto& step : script) {
        if (auto at = step.bytes.find("%SELF%"); at != std::string::npos) step.bytes.replace(at, 6, url);
      }
    }
    server.SetScripts(scripts);
    dialogs_.Expect(c.title);
    EXPECT_EQ(Run(url), c.result);
    dialogs_.VerifyDone();
    // An empty text_part is found in any text, so that case checks only the title and the result.
    EXPECT_NE(LastText().find(c.text_part), std::string::npos) << LastText();
    EXPECT_EQ(server.Connections(), c.connections);
    // Hidden and system files are listed too, so a partial download left under a temporary name
    // would fail here.
    EXPECT_TRUE(CachedFiles().isEmpty()) << CachedFiles().join(", ").toStdString();
    EXPECT_TRUE(opened_.empty());
  }
}

// The server promises 100000 bytes, sends 2000 and then holds the connection open. The download
// can end only by cancelling.
TEST_F(UpdateFlowTest, CancelDuringTheDownload) {
  ScriptedHttpServer server({{Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                                   std::string(2000, 'p')),
                              Hold()}});
  // The cancel waits until the modal wait window is up and the server has accepted the connection.
  When([&] { return WaitWindow() != nullptr && server.Connections() == 1; },
       [&] {
         // The pause lets the bytes already sent reach the client, so the cancel lands in the
         // middle of the body.
         std::this_thread::sleep_for(std::chrono::milliseconds(100));  // bytes on their way
         Click(*WaitWindow(), "CancelBtn");
       });
  dialogs_.Expect("Операция не выполнена");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(server.Url("/pelinor.deb")), TResult::Failed);
  // The cancel must end the run quickly, well inside the 30 s watchdog.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  dialogs_.VerifyDone();
  EXPECT_EQ(LastText(), "Операция обновления программы по Internet\r\nне выполнена, либо отменена.");
  // After the cancel, the client must be idle, no partial file may remain, and the progress window
  // must be hidden.
  EXPECT_FALSE(flow_.HttpClient().Busy());
  EXPECT_TRUE(CachedFiles().isEmpty());
  EXPECT_FALSE(progress_.isVisible());
}

// The opener reports failure. The launch message is expected first and the launch error after it,
// the result is Failed, and the verified file stays under the last segment of the address.
TEST_F(UpdateFlowTest, OpenerFailureIsReportedAndTheVerifiedFileStays) {
  ScriptedHttpServer server({{Send(Ok(kArchive))}, {Send(Ok(key_.Sign(kArchive)))}});
  open_succeeds_ = false;
  dialogs_.Expect("Запуск обновленной программы");
  dialogs_.Expect("Ошибка запуска программы");
  EXPECT_EQ(Run(server.Url("/dist/pelinor_2.0_amd64.deb")), TResult::Failed);
  dialogs_.VerifyDone();
  EXPECT_EQ(CachedFiles(), QStringList{"pelinor_2.0_amd64.deb"});
}

TEST_F(UpdateFlowTest, CacheFolderThatCannotBeMadeGivesTheWriteError) {
  // A plain file at the cache folder's path means the folder cannot be created.
  QFile blocker(CacheFolder());  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ScriptedHttpServer server({{Send(Ok(kArchive))}, {Send(Ok(key_.Sign(kArchive)))}});
  dialogs_.Expect("Ошибка записи файла");
  EXPECT_EQ(Run(server.Url("/pelinor.deb")), TResult::Failed);
  dialogs_.VerifyDone();
  EXPECT_EQ(LastText(), "Не удается записать полученное обновление на диск.");
  EXPECT_TRUE(opened_.empty());
}

// The cause is said in Russian, not in the network layer's words.
TEST_F(UpdateFlowTest, AConnectionRefusedIsToldInRussian) {
  // The server is destroyed at the end of the block and its port closes, so only its address
  // survives.
  std::string url;
  {
    ScriptedHttpServer gone;
    url = gone.Url("/pelinor.deb");
  }  // its port is closed again: the connection is refused
  dialogs_.Expect("Операция не выполнена");
  EXPECT_EQ(Run(url), TResult::Failed);
  dialogs_.VerifyDone();
  EXPECT_NE(LastText().find("Причина: сервер отказал в соединении"), std::string::npos)
      << LastText();
  // The network layer's own error wording must not leak into the message.
  EXPECT_EQ(LastText().find("WSA Error"), std::string::npos) << LastText();
}

TEST_F(UpdateFlowTest, OnlyPlainHttpAddressesAreTried) {
  dialogs_.Expect("Операция не выполнена");
  // An https address is refused with a message that names the UpdateURL setting.
  EXPECT_EQ(Run("https://pelinor.example.org/pelinor.deb"), TResult::Failed);
  dialogs_.VerifyDone();
  EXPECT_NE(LastText().find("UpdateURL"), std::string::npos);
}

TEST_F(UpdateFlowTest, AServerThatRefusesIsToldInRussian) {
  std::string url;
  {
    ScriptedHttpServer gone;
    url = gone.Url("/pelinor.deb");
  }  // nothing listens on its port any more
  dialogs_.Expect("Операция не выполнена");
  EXPECT_EQ(Run(url), TResult::Failed);
  dialogs_.VerifyDone();
  EXPECT_NE(LastText().find("Причина: сервер отказал в соединении"), std::string::npos) << LastText();
}

TEST_F(UpdateFlowTest, ProxyWithAPortReceivesTheRequest) {
  // The scripted server plays the proxy: it answers 304, and the request it receives is checked.
  ScriptedHttpServer proxy({{Send("HTTP/1.0 304 Not Modified\r\n\r\n")}});
  flow_.ConfigureProxy("127.0.0.1:" + std::to_string(proxy.Port()));
  dialogs_.Expect("Обновлять меня пока рано");
  EXPECT_EQ(Run("http://pelinor.example.org/pelinor.deb"), TResult::Nothing);
  dialogs_.VerifyDone();
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // Through a proxy, the request line carries the full address and Host names the target site, not
  // the proxy. The comparison stops at the blank line.
  EXPECT_EQ(proxy.Requests()[0].substr(0, proxy.Requests()[0].find("\r\n\r\n")),
            "GET http://pelinor.example.org/pelinor.deb HTTP/1.0\r\n"
            "Host: pelinor.example.org\r\n"
            "Accept: */*\r\nIf-Modified-Since: Mon, 20 Mar 2000 00:00:00 GMT");
}

// Each case first sets proxy.test:3128 and then its value. A result of proxy.test:3128 therefore
// shows that the value was ignored, for example "other.test" with no port.
TEST_F(UpdateFlowTest, ProxySettingRules) {
  struct Case {
    const char* value;
    const char* server;  // after the value, starting from proxy.test:3128
    int port;
  } cases[] = {
      {"", "", 3128},  // empty: no proxy (the port does not matter then)
      {"other.test:8080", "other.test", 8080},
      {"http://other.test:8081/", "other.test", 8081},
      {"other.test", "proxy.test", 3128},  // a host alone changes nothing
      {"other.test:port", "proxy.test", 3128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    flow_.ConfigureProxy("proxy.test:3128");
    flow_.ConfigureProxy(c.value);
    EXPECT_EQ(flow_.HttpClient().ProxyServer(), c.server);
    EXPECT_EQ(flow_.HttpClient().ProxyPort(), c.port);
  }
}

// The cache name is the last path segment without query or fragment. It falls back to
// pelinor-update when the segment is empty or "..". For example, a%2F..%2Fb.deb reads as
// a/../b.deb, whose last segment is b.deb.
TEST(UpdateCacheFile, LastPathSegmentOfTheAddress) {
  struct Case {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://h/products/pelinor.deb", "pelinor.deb"},
      {"http://h/pelinor.deb?channel=stable#x", "pelinor.deb"},
      {"http://h/", "pelinor-update"},
      {"http://h", "pelinor-update"},
      {"http://h/dir/..", "pelinor-update"},
      // Encoded slashes count as slashes: the name never leaves the folder.
      {"http://h/a%2F..%2Fb.deb", "b.deb"},
      {"http://h/a%2F..", "pelinor-update"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(TUpdateFlow::CacheFileName(c.url).toStdString(), c.name);
  }
}

}  // namespace
}  // namespace pelinor
