/*
 * Runs an installed web server or proxy program as a child process for tests. The constructor
 * locates the program and makes a private scratch folder. Start probes a free port, writes a
 * configuration for it, spawns the program with its output going into the scratch folder, and
 * waits until the port accepts connections. If the child ends at once, Start retries on a new
 * port. Stop terminates and reaps the child, and the destructor also deletes the scratch folder,
 * whose access or proxy log lets tests check what the server received.
 */
#include "net/real_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "net/loopback_server.h"

// The current process environment, passed unchanged to the spawned program.
extern char** environ;

namespace pelinor::test {
namespace {

using Clock = std::chrono::steady_clock;

// A server that is slow to start on a busy machine is still waited for;
// one that never listens fails the test after this.
constexpr auto kStartLimit = std::chrono::seconds(15);
// How long the child has after SIGTERM before it gets SIGKILL.
constexpr auto kStopLimit = std::chrono::seconds(3);
// The interval between checks while waiting for a start, a stop or log text.
constexpr auto kPollStep = std::chrono::milliseconds(20);
// Another program may take the free port between our probe and the
// server's bind: then the server ends, and another port is tried.
constexpr int kStartAttempts = 4;

const char* FileName(TServerProgram program) {
  switch (program) {
    case TServerProgram::Nginx: return "nginx";
    case TServerProgram::Lighttpd: return "lighttpd";
    case TServerProgram::PythonHttpServer: return "python3";
    case TServerProgram::Tinyproxy: return "tinyproxy";
  }
  return "";
}

// Debian's own places first: PATH may lead to another python3 first.
std::string FindProgram(const std::string& name) {
  // Folders are searched in order, and the first file this process may execute wins. Empty PATH
  // entries are skipped.
  std::vector<std::string> folders{"/usr/sbin", "/usr/bin"};
  if (const char* path = std::getenv("PATH")) {
    std::stringstream list(path);
    for (std::string folder; std::getline(list, folder, ':');)
      if (!folder.empty()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) {
    std::string file = folder + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return file;
  }
  return {};
}

std::string MakeScratchFolder() {
  const char* temp = std::getenv("TMPDIR");
  // mkdtemp replaces the trailing XXXXXX in place and creates the folder with access for the owner
  // only.
  std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") +
                        "/pelinor-server-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // The flush check also catches a failed open, since that leaves the stream bad.
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  // A missing or unreadable file gives empty text.
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The child reads nothing, writes its output to output_path and inherits
// no other descriptor of the test.
pid_t Spawn(const std::vector<std::string>& args, const std::string& output_path) {
  std::vector<char*> argv;
  // argv points into args, so args must outlive the posix_spawn call.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 0 reads /dev/null, 1 appends to output_path, and 2 duplicates 1, so stdout and
  // stderr interleave in one file that grows across several starts.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // Closes every descriptor from 3 up in the child, including test sockets opened without
  // close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so args[0] must be a full path, which FindProgram provides.
  // A nonzero result is an error number and maps to -1.
  const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

bool Connectable(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

std::string NginxConfig(const std::string& scratch, const std::string& root, int port) {
  const std::string listen = "    listen 127.0.0.1:" + std::to_string(port);
  return "daemon off;\n"
         "master_process off;\n"
         "pid " + scratch + "/nginx.pid;\n"
         "error_log " + scratch + "/error.log;\n"
         "events { worker_connections 64; }\n"
         "http {\n"
         "  access_log " + scratch + "/access.log;\n"
         "  client_body_temp_path " + scratch + "/temp/body;\n"
         "  proxy_temp_path " + scratch + "/temp/proxy;\n"
         "  fastcgi_temp_path " + scratch + "/temp/fastcgi;\n"
         "  uwsgi_temp_path " + scratch + "/temp/uwsgi;\n"
         "  scgi_temp_path " + scratch + "/temp/scgi;\n"
         "  default_type application/octet-stream;\n"
         "  server {\n" + listen + " default_server;\n"
         "    root " + scratch + "/other-site;\n"
         "  }\n"
         "  server {\n" + listen + ";\n"
         "    server_name 127.0.0.1;\n"
         "    root " + root + ";\n"
         "    location /moved/ { rewrite ^/moved/(.*)$ /$1 redirect; }\n"
         "  }\n"
         "}\n";
}

std::string LighttpdConfig(const std::string& scratch, const std::string& root, int port) {
  return "server.document-root = \"" + scratch + "/other-site\"\n"
         "server.bind = \"127.0.0.1\"\n"
         "server.port = " + std::to_string(port) + "\n"
         "server.errorlog = \"" + scratch + "/error.log\"\n"
         "server.modules = (\"mod_redirect\", \"mod_accesslog\")\n"
         "accesslog.filename = \"" + scratch + "/access.log\"\n"
         "mimetype.assign = (\"\" => \"application/octet-stream\")\n"
         "$HTTP[\"host\"] =~ \"^127\\.0\\.0\\.1(:[0-9]+)?$\" {\n"
         "  server.document-root = \"" + root + "\"\n"
         "  url.redirect = (\"^/moved/(.*)$\" => \"/$1\")\n"
         "  url.redirect-code = 302\n"
         "}\n";
}

std::string TinyproxyConfig(const std::string& scratch, int port) {
  return "Port " + std::to_string(port) + "\n"
         "Listen 127.0.0.1\n"
         "Timeout 30\n"
         "MaxClients 16\n"
         "LogFile \"" + scratch + "/tinyproxy.log\"\n"
         "LogLevel Connect\n";
}

}  // namespace

// Members are initialized in their declared order, so program_path_ is found before the scratch
// folder is made. A missing program is not an error here; Start reports it.
TRealHttpServer::TRealHttpServer(TServerProgram program, std::string root)
    : program_(program),
      root_(std::move(root)),
      program_path_(FindProgram(FileName(program))),
      scratch_(MakeScratchFolder()) {
  // other-site is the empty root of the default site, and temp is the parent of nginx's temporary
  // folders.
  std::filesystem::create_directories(ScratchFile("other-site"));
  std::filesystem::create_directories(ScratchFile("temp"));
}

TRealHttpServer::~TRealHttpServer() {
  Stop();
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(scratch_, ignored);
}

const char* TRealHttpServer::Name(TServerProgram program) {
  return program == TServerProgram::PythonHttpServer ? "python3 -m http.server" : FileName(program);
}

// Only the nginx and lighttpd configurations hold the /moved/ redirect and the per-Host sites, so
// HasNamedSites gives the same answer.
bool TRealHttpServer::Redirects() const {
  return program_ == TServerProgram::Nginx || program_ == TServerProgram::Lighttpd;
}

bool TRealHttpServer::HasNamedSites() const { return Redirects(); }

std::string TRealHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Each case writes its configuration file, except python3, which needs none. It then returns the
// argument list with the program path first, as Spawn requires.
std::vector<std::string> TRealHttpServer::Configure(int port) const {
  switch (program_) {
    case TServerProgram::Nginx:
      WriteFile(ScratchFile("nginx.conf"), NginxConfig(scratch_, root_, port));
      // -e: the log for the start, before the configuration is read.
      return {program_path_, "-e", ScratchFile("error.log"), "-p", scratch_, "-c",
              ScratchFile("nginx.conf")};
    case TServerProgram::Lighttpd:
      WriteFile(ScratchFile("lighttpd.conf"), LighttpdConfig(scratch_, root_, port));
      // -D keeps lighttpd in the foreground, so the child pid remains the server.
      return {program_path_, "-D", "-f", ScratchFile("lighttpd.conf")};
    case TServerProgram::PythonHttpServer:
      // -I: nothing is imported from the test's working folder.
      return {program_path_, "-I", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
              "--directory", root_};
    case TServerProgram::Tinyproxy:
      WriteFile(ScratchFile("tinyproxy.conf"), TinyproxyConfig(scratch_, port));
      // -d keeps tinyproxy in the foreground, so the child pid remains the server.
      return {program_path_, "-d", "-c", ScratchFile("tinyproxy.conf")};
  }
  return {};
}

std::string TRealHttpServer::LogPath() const {
  switch (program_) {
    case TServerProgram::PythonHttpServer: return ScratchFile("output.log");  // its stderr
    case TServerProgram::Tinyproxy: return ScratchFile("tinyproxy.log");
    default: return ScratchFile("access.log");
  }
}

bool TRealHttpServer::Start() {
  // Cleared so that Failure() describes only this call.
  failure_.clear();
  if (program_path_.empty()) {
    failure_ = std::string(FileName(program_)) + " is not installed";
    return false;
  }
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    // Each attempt gets a fresh port, since the port an ended child was given may have been taken
    // meanwhile.
    const int port = UnusedLoopbackPort();
    child_ = Spawn(Configure(port), ScratchFile("output.log"));
    if (child_ < 0) {
      failure_ = "cannot start " + program_path_;
      return false;
    }
    // Set before waiting, because WaitUntilListening connects to port_.
    port_ = port;
    if (WaitUntilListening()) return true;
    // WaitUntilListening sets child_ to -1 when it reaped an ended child. It is read here before
    // Stop, which would also clear it.
    const bool ended = child_ < 0;
    Stop();
    if (!ended) break;  // it runs but does not listen: another port will not help
  }
  // failure_ holds the last attempt's reason. output.log is appended to by every attempt, so it
  // shows all of them.
  failure_ += "\noutput:\n" + ReadFile(ScratchFile("output.log")) + "\nerror log:\n" +
              ReadFile(ScratchFile("error.log"));
  return false;
}

bool TRealHttpServer::WaitUntilListening() {
  const auto deadline = Clock::now() + kStartLimit;
  while (Clock::now() < deadline) {
    int status = 0;
    // With WNOHANG, waitpid returns the pid only once the child has ended, and that call reaps it,
    // so Stop then has nothing left to wait for.
    if (::waitpid(child_, &status, WNOHANG) == child_) {
      child_ = -1;
      // status is the raw wait status, not decoded into an exit code or a signal.
      failure_ = std::string(Name(program_)) + " ended at its start (status " +
                 std::to_string(status) + ")";
      return false;
    }
    if (Connectable(port_)) return true;
    std::this_thread::sleep_for(kPollStep);
  }
  failure_ = std::string(Name(program_)) + " did not listen on port " + std::to_string(port_);
  return false;
}

void TRealHttpServer::Stop() {
  // Returns at once when no child runs or it was already reaped.
  if (child_ < 0) return;
  ::kill(child_, SIGTERM);
  const auto deadline = Clock::now() + kStopLimit;
  // Loops while the child is still alive; a reaped child or a waitpid error ends the loop.
  while (::waitpid(child_, nullptr, WNOHANG) == 0) {
    // After 3 s of the child ignoring SIGTERM, it is killed and reaped with a blocking wait.
    if (Clock::now() >= deadline) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  child_ = -1;
}

std::string TRealHttpServer::Log() const { return ReadFile(LogPath()); }

bool TRealHttpServer::LogShows(const std::string& text, int timeout_ms) const {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // The log is read whole on each round. The first check comes before the deadline check, so
    // even a timeout of 0 reads the log once.
    if (Log().find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

}  // namespace pelinor::test
