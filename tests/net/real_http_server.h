// Real web server programs and a real proxy from Debian's packages, each
// run by a test as its child on a free port of 127.0.0.1, with a
// configuration written into a scratch folder that goes with it. Nothing
// needs root; the server ends with the object.
//
// The web servers serve the files of one folder. nginx and lighttpd also
// redirect /moved/<name> to /<name> (302), and serve that folder only to
// the site named 127.0.0.1: a request whose Host field names another site
// (or that has none) gets the server's other site, which is empty.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace pelinor::test {

enum class TServerProgram { Nginx, Lighttpd, PythonHttpServer, Tinyproxy };

class TRealHttpServer {
 public:
  // root: the folder served (the proxy serves none).
  TRealHttpServer(TServerProgram program, std::string root = {});
  ~TRealHttpServer();
  TRealHttpServer(const TRealHttpServer&) = delete;
  TRealHttpServer& operator=(const TRealHttpServer&) = delete;

  // "nginx", "lighttpd", "python3 -m http.server", "tinyproxy".
  static const char* Name(TServerProgram program);
  // The program's file (Debian's own places first, then PATH); empty when
  // it is not installed.
  const std::string& Program() const { return program_path_; }

  // Starts the server and waits until it takes connections; false, with
  // Failure() saying why, when it never did.
  bool Start();
  const std::string& Failure() const { return failure_; }
  void Stop();

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;
  bool Redirects() const;
  bool HasNamedSites() const;

  // What the server has written about the requests it received: its access
  // log (the proxy's log for tinyproxy). Waits up to timeout_ms for text to
  // appear there, since a server may write it after it has answered.
  bool LogShows(const std::string& text, int timeout_ms = 3000) const;
  std::string Log() const;

 private:
  // Writes the configuration for port into the scratch folder; the
  // program's arguments.
  std::vector<std::string> Configure(int port) const;
  std::string LogPath() const;
  std::string ScratchFile(const std::string& name) const { return scratch_ + "/" + name; }
  // true once the port takes connections; false when the child ended first
  // or did not listen within the time allowed.
  bool WaitUntilListening();

  TServerProgram program_;
  std::string root_;
  std::string program_path_;
  std::string scratch_;
  std::string failure_;
  pid_t child_ = -1;
  int port_ = 0;
};

}  // namespace pelinor::test
