// The update by Internet against real web server programs that the test
// starts on 127.0.0.1 (nginx, lighttpd, Python's http.server) and through
// a real proxy (tinyproxy): the update and its signature lie side by side as
// plain files in the folder the server serves, as a maker publishes them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <ctime>
#include <ostream>
#include <string>

#include "net/real_http_server.h"
#include "ui/update/scripted_replies.h"
#include "ui/update/update_flow_fixture.h"

namespace pelinor::test {

void PrintTo(TServerProgram program, std::ostream* out) { *out << TRealHttpServer::Name(program); }

namespace {

// Mon, 20 Mar 2000 00:00:00 GMT, the date every update request asks
// "modified since": a file of that date is no newer.
constexpr std::time_t kAskedSince = 953510400;

// The folder a maker publishes: each update beside its signature.
class TPublishedFolder {
 public:
  explicit TPublishedFolder(const TTestSigningKey& key) {
    Publish("pelinor.deb", kArchive, key.Sign(kArchive));
    Publish("tampered.deb", kArchive + "tampered", key.Sign(kArchive));
    Publish("unchanged.deb", kArchive, key.Sign(kArchive));
    SetModified("unchanged.deb", kAskedSince);
  }
  std::string Path() const { return dir_.path().toStdString(); }

 private:
  void Publish(const QString& name, const std::string& bytes, const std::string& signature) {
    Write(name, bytes);
    Write(name + ".sig", signature);
  }
  void Write(const QString& name, const std::string& bytes) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
  }
  void SetModified(const QString& name, std::time_t time) {
    const timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir_.filePath(name).toLocal8Bit().constData(), times, 0), 0);
  }

  QTemporaryDir dir_;
};

struct TUpdateCase {
  const char* name;
  const char* path;
  const char* title;  // of the message that ends the update
  TUpdateFlow::TResult result;
};

const TUpdateCase kStarted{"the update beside its signature", "/pelinor.deb",
                           "Запуск обновленной программы", TUpdateFlow::TResult::Started};
const TUpdateCase kBadSignature{"a signature of other bytes", "/tampered.deb",
                                "Подпись обновления неверна", TUpdateFlow::TResult::Failed};
const TUpdateCase kNotFound{"no such file", "/missing.deb", "HTTP error 404",
                            TUpdateFlow::TResult::Failed};
const TUpdateCase kNotModified{"a file no newer than the date asked with", "/unchanged.deb",
                               "Обновлять меня пока рано", TUpdateFlow::TResult::Nothing};

class RealServerUpdateTest : public UpdateFlowTest {
 protected:
  // Runs the update from url and checks its outcome: only a started update
  // leaves its file in the cache folder, and it is the published one.
  void Check(const TUpdateCase& c, const std::string& url) {
    SCOPED_TRACE(std::string(c.name) + ": " + url);
    dialogs_.Expect(c.title);
    EXPECT_EQ(Run(url), c.result);
    dialogs_.VerifyDone();
    if (c.result == TResult::Started) {
      EXPECT_EQ(CachedFiles(), QStringList{"pelinor.deb"});
      ASSERT_EQ(opened_.size(), 1u);
      QFile saved(opened_[0]);
      ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
      EXPECT_EQ(saved.readAll().toStdString(), kArchive);
    } else {
      EXPECT_TRUE(CachedFiles().isEmpty()) << CachedFiles().join(", ").toStdString();
      EXPECT_TRUE(opened_.empty());
    }
    QDir(CacheFolder()).removeRecursively();
    opened_.clear();
  }

  TPublishedFolder published_{key_};
};

class RealWebServerUpdateTest : public RealServerUpdateTest,
                                public ::testing::WithParamInterface<TServerProgram> {};

TEST_P(RealWebServerUpdateTest, UpdateFromTheServedFolder) {
  TRealHttpServer server(GetParam(), published_.Path());
  if (server.Program().empty()) GTEST_SKIP() << TRealHttpServer::Name(GetParam()) << " is not installed";
  ASSERT_TRUE(server.Start()) << server.Failure();

  for (const TUpdateCase& c : {kStarted, kBadSignature, kNotFound, kNotModified})
    Check(c, server.Url(c.path));
  if (server.Redirects()) {
    // Both the update and its signature are asked for under /moved/.
    Check({"moved: the server redirects", "/moved/pelinor.deb", kStarted.title, TResult::Started},
          server.Url("/moved/pelinor.deb"));
  }
  if (server.HasNamedSites()) {
    // The server tells its sites apart by the Host field alone: the
    // folder is served only to the site named 127.0.0.1.
    Check({"the same address under another site's name", "/pelinor.deb", kNotFound.title,
           TResult::Failed},
          "http://localhost:" + std::to_string(server.Port()) + "/pelinor.deb");
  }
}

std::string ServerTestName(const ::testing::TestParamInfo<TServerProgram>& info) {
  constexpr const char* kNames[] = {"Nginx", "Lighttpd", "PythonHttpServer"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Servers, RealWebServerUpdateTest,
                         ::testing::Values(TServerProgram::Nginx, TServerProgram::Lighttpd,
                                           TServerProgram::PythonHttpServer),
                         ServerTestName);

// http_proxy as users write it; the proxy is handed the full address and
// fetches the files from the server itself.
TEST_F(RealServerUpdateTest, ThroughTinyproxyNamedByHttpProxy) {
  TRealHttpServer server(TServerProgram::Nginx, published_.Path());
  TRealHttpServer proxy(TServerProgram::Tinyproxy);
  for (const TRealHttpServer* program : {&server, &proxy})
    if (program->Program().empty()) GTEST_SKIP() << "nginx or tinyproxy is not installed";
  ASSERT_TRUE(server.Start()) << server.Failure();
  ASSERT_TRUE(proxy.Start()) << proxy.Failure();

  const QByteArray saved_proxy = qgetenv("http_proxy");
  qputenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port()) + "/").c_str());
  flow_.ConfigureProxyFromEnvironment();
  if (saved_proxy.isNull()) {
    qunsetenv("http_proxy");
  } else {
    qputenv("http_proxy", saved_proxy);
  }
  EXPECT_EQ(flow_.HttpClient().ProxyServer(), "127.0.0.1");
  EXPECT_EQ(flow_.HttpClient().ProxyPort(), proxy.Port());

  for (const TUpdateCase& c : {kStarted, kNotFound, kNotModified}) Check(c, server.Url(c.path));
  for (const char* file : {"/pelinor.deb", "/pelinor.deb.sig", "/unchanged.deb"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(proxy.LogShows("GET " + server.Url(file) + " HTTP/1.0")) << proxy.Log();
    EXPECT_TRUE(server.LogShows("\"GET " + std::string(file) + " HTTP/1.")) << server.Log();
  }
}

}  // namespace
}  // namespace pelinor::test
