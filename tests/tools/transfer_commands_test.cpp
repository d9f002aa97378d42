// pelinor-cli export and sync on real bases, run as a script runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cp1251.h"

namespace pelinor {
namespace {

namespace fs = std::filesystem;

class TransferCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pelinor_cli_transfer_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(Run("create " + Q("base.esf")), 0) << err_;
    ASSERT_EQ(Run("add-folder " + Q("base.esf") + " 'Дом'"), 0) << err_;
    ASSERT_EQ(Run("add-note " + Q("base.esf") + " 'Дом' --name 'Покупки' --text 'хлеб'"), 0) << err_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Q(const std::string& name) const { return "'" + Path(name) + "'"; }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int Run(const std::string& args) {
    const std::string command = std::string("'") + PELINOR_CLI_PATH + "' " + args + " >'" +
                                Path("out.txt") + "' 2>'" + Path("err.txt") + "' </dev/null";
    const int status = std::system(command.c_str());
    out_ = ReadFile(Path("out.txt"));
    err_ = ReadFile(Path("err.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(TransferCommandsTest, ExportWritesTheLayoutIn1251AndAppends) {
  ASSERT_EQ(Run("export " + Q("base.esf") + " " + Q("notes.txt")), 0) << err_;
  const std::string once = ReadFile(Path("notes.txt"));
  EXPECT_NE(once.find(platform::utf8_to_cp1251("Название заметки: Покупки\r\n")), std::string::npos);
  EXPECT_NE(once.find(platform::utf8_to_cp1251("хлеб\r\n----------\r\n")), std::string::npos);
  ASSERT_EQ(Run("export " + Q("base.esf") + " " + Q("notes.txt") + " 'Дом'"), 0) << err_;
  EXPECT_EQ(ReadFile(Path("notes.txt")), once + once);
  EXPECT_EQ(Run("export " + Q("base.esf") + " " + Q("notes.txt") + " 'Нет такой'"), 1);
}

TEST_F(TransferCommandsTest, SyncWithACopyChangesNothingAndNewNotesNeedAddNew) {
  fs::copy_file(Path("base.esf"), Path("other.esf"));
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf")), 0) << err_;
  EXPECT_NE(out_.find("Updated: 0\nAdded: 0\n"), std::string::npos) << out_;

  ASSERT_EQ(Run("add-note " + Q("other.esf") + " '' --name 'Новая' --text 'только там'"), 0) << err_;
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf")), 0) << err_;
  EXPECT_NE(out_.find("Added: 0\n"), std::string::npos) << out_;
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf") + " --add-new"), 0) << err_;
  EXPECT_NE(out_.find("Added: 1\n"), std::string::npos) << out_;
  // A second run finds the added note identical.
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf") + " --add-new"), 0) << err_;
  EXPECT_NE(out_.find("Updated: 0\nAdded: 0\n"), std::string::npos) << out_;
  EXPECT_EQ(Run("check " + Q("base.esf")), 0) << out_;
  EXPECT_EQ(Run("sync " + Q("base.esf") + " " + Q("base.esf")), 1);  // itself
}

}  // namespace
}  // namespace pelinor
