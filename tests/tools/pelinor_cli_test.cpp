#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "objectstore/projector.h"
#include "objectstore/qerno_cell_store.h"
#include "objectstore/sealed_testing.h"
#include "platform/fault_file_system.h"
#include "storage/qerno_db.h"

namespace pelinor {
namespace {

namespace fs = std::filesystem;

class PelinorCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pelinor_cli_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    TProjector p(Base(), "user", true);
    TZIP root;
    p.GetRootZIP(root);
    for (int i = 1; i <= 20; ++i) {
      TZIP note;
      p.CreateNote(root, _NoZIP, "note " + std::to_string(i), note);
      p.SetNoteText(note, 1, "text");
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Base() const { return (dir_ / "base.esf").string(); }

  // Runs pelinor-cli with the arguments (already quoted as needed); returns
  // its exit status and leaves stdout and stderr together in output_.
  int Run(const std::string& args) {
    const fs::path out = dir_ / "output.txt";
    const std::string command = std::string("'") + PELINOR_CLI_PATH + "' " + args + " >'" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    output_ = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(PelinorCliTest, ExitStatusTellsSoundDamagedAndUnreadable) {
  const std::string base = "'" + Base() + "'";
  const std::string missing = "'" + (dir_ / "missing.esf").string() + "'";
  EXPECT_EQ(Run("check " + base), 0) << output_;
  EXPECT_NE(output_.find("No damage found"), std::string::npos) << output_;

  std::ofstream(Base(), std::ios::app) << "tail";  // four bytes nothing owns
  EXPECT_EQ(Run("check " + base), 1) << output_;
  EXPECT_NE(output_.find("4 bytes at offset"), std::string::npos) << output_;

  EXPECT_EQ(Run("check " + missing), 2) << output_;
  EXPECT_NE(output_.find("missing.esf"), std::string::npos) << output_;
}

TEST_F(PelinorCliTest, UsageAndWrongArguments) {
  struct Case {
    const char* args;
    int status;
    const char* output;  // part of what is printed
  } cases[] = {
      {"--help", 0, "check BASE"},
      {"", 2, "Usage: pelinor-cli"},
      {"frobnicate", 2, "unknown command \"frobnicate\""},
      {"check", 2, "Usage: pelinor-cli check BASE"},
      {"check a b", 2, "Usage: pelinor-cli check BASE"},
      {"check a --password-file", 2, "needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), c.status) << output_;
    EXPECT_NE(output_.find(c.output), std::string::npos) << output_;
  }
}

// A base killed in the middle of a change, its journal beside it: check
// judges it as the next opening will leave it, says so, and writes nothing.
TEST_F(PelinorCliTest, CheckSeesAnInterruptedChangeUndoneAndWritesNothing) {
  {
    platform::FaultFileSystem faults(platform::posix_file_system());
    TProjector p(Base(), "user", false, faults);
    TZIP root, note;
    p.GetRootZIP(root);
    faults.CrashAtWrite(faults.writes() + 3);  // journal written, base half-changed
    p.CreateNote(root, _NoZIP, "half", note);
  }
  const std::string journal = Base() + "-journal";
  ASSERT_TRUE(fs::exists(journal));
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string base_before = bytes(Base()), journal_before = bytes(journal);
  EXPECT_EQ(Run("check '" + Base() + "'"), 0) << output_;
  EXPECT_NE(output_.find("a change was interrupted: the next opening undoes it"), std::string::npos) << output_;
  EXPECT_NE(output_.find("No damage found"), std::string::npos) << output_;
  EXPECT_EQ(bytes(Base()), base_before);
  EXPECT_EQ(bytes(journal), journal_before);
}

// Neither a pipe nor a folder under a base's name is opened: reading a
// pipe would wait for a writer for good.
TEST_F(PelinorCliTest, CheckOpensOnlyRegularFiles) {
  const fs::path fifo = dir_ / "pipe.esf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& path : {fifo, dir_}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(Run("check '" + path.string() + "'"), 2) << output_;
    EXPECT_NE(output_.find("it is not a regular file"), std::string::npos) << output_;
  }
}

// An encrypted base is checked with its password: without it or with a
// wrong one the tool cannot check the notes (status 2); with it, a changed
// byte of any sealed cell, or of the seal header, is damage (status 1).
TEST_F(PelinorCliTest, CheckOfAnEncryptedBaseNeedsItsPasswordAndFindsTampering) {
  const std::string sealed = (dir_ / "sealed.esf").string();
  const fs::path pw = dir_ / "pw", wrong = dir_ / "wrong";
  std::ofstream(pw) << testing::kTestPassword << "\n";
  std::ofstream(wrong) << "not it\n";
  std::vector<std::vector<std::uint32_t>> cells;
  {
    auto p = testing::OpenSealedProjector(sealed, platform::posix_file_system());
    TZIP root, note;
    p->GetRootZIP(root);
    p->CreateNote(root, _NoZIP, "name", note);
    p->SetNoteText(note, 1, "text");
    static_cast<TSealedCellStore*>(p->Store())->Plain().ForEachCell(
        [&](TCellKeys keys, const std::vector<std::uint8_t>&) { cells.emplace_back(keys.begin(), keys.end()); });
  }
  const std::string base = "'" + sealed + "'";
  const std::string with_password = base + " --password-file '" + pw.string() + "'";
  EXPECT_EQ(Run("check " + base), 2) << output_;
  EXPECT_NE(output_.find("--password-file"), std::string::npos) << output_;
  EXPECT_EQ(Run("check " + base + " --password-file '" + wrong.string() + "'"), 2) << output_;
  EXPECT_NE(output_.find("wrong password"), std::string::npos) << output_;
  EXPECT_EQ(Run("check " + with_password), 0) << output_;

  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::vector<std::uint8_t> pristine = bytes(sealed);
  for (const auto& keys : cells) {
    SCOPED_TRACE(::testing::PrintToString(keys));
    {
      TQernoCellStore plain(sealed, "", platform::posix_file_system());
      std::uint32_t ref = 0;
      std::vector<std::uint8_t> content;
      plain.ReadCell(keys, ref, content);
      content[content.size() / 3] ^= 0x04;
      plain.WriteCell(keys, ref, content.data(), static_cast<std::uint32_t>(content.size()));
    }
    EXPECT_EQ(Run("check " + with_password), 1) << output_;
    std::ofstream(sealed, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pristine.data()), static_cast<std::streamsize>(pristine.size()));
  }
}

}  // namespace
// A file whose layout is sound but that holds no notes base at all: the
// object-store walk finds that.
TEST_F(PelinorCliTest, ASoundFileWithoutANotesBaseIsDamage) {
  const fs::path raw = dir_ / "cells.esf";
  {
    TQernoDB db(raw.string(), dir_.string());
    const std::uint32_t cell[] = {1, 2};
    TCellRef ref;
    db.WriteCell(cell, ref, "note", 4);
  }
  EXPECT_EQ(Run("check '" + raw.string() + "'"), 1) << output_;
}

}  // namespace pelinor
