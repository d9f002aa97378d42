// A fixture that runs the built pelinor-cli as a script would, in a folder
// of its own: stdin empty, stdout and stderr kept apart.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pelinor::testing {

class CliTest : public ::testing::Test {
 protected:
  explicit CliTest(const std::string& folder_prefix) {
    dir_ = std::filesystem::temp_directory_path() / (folder_prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~CliTest() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The path of a file in the folder, quoted for the shell.
  std::string Q(const std::string& name) const { return "'" + Path(name) + "'"; }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  // Runs pelinor-cli with the (quoted) arguments; returns its exit status,
  // -1 when a signal ended it. shell_setup runs first in the same shell
  // (e.g. a ulimit), and the tool then replaces it.
  int Run(const std::string& args, const std::string& shell_setup = "") {
    const std::string command = shell_setup + (shell_setup.empty() ? "" : "; exec ") + "'" +
                                PELINOR_CLI_PATH + "' " + args + " >'" + Path("out.txt") +
                                "' 2>'" + Path("err.txt") + "' </dev/null";
    const int status = std::system(command.c_str());
    out_ = ReadFile(Path("out.txt"));
    err_ = ReadFile(Path("err.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir_;
  std::string out_, err_;
};

}  // namespace pelinor::testing
