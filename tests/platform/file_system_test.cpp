#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <filesystem>

#include "platform/file_system.h"
#include "platform/memory_file_system.h"

using namespace pelinor::platform;

namespace {

class FileSystems : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      fs_ = &memory_;
      path_ = "/mem/base.esf";
    } else {
      fs_ = &posix_file_system();
      dir_ = std::filesystem::temp_directory_path() /
             ("pelinor_fs_" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir_);
      path_ = (dir_ / "base.esf").string();
    }
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  FileSystem* fs_ = nullptr;
  MemoryFileSystem memory_;
  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace

TEST_P(FileSystems, WriteReadAndSize) {
  int err = -1;
  auto f = fs_->open(path_, OpenMode::CreateTruncate, false, err);
  ASSERT_TRUE(f) << err;
  EXPECT_EQ(f->write_at(10, "abc", 3).bytes, 3u);
  EXPECT_EQ(f->size(), 13);
  char buf[8] = {};
  IoStatus st = f->read_at(11, buf, 8);
  EXPECT_EQ(st.bytes, 2u);  // short at the end of the file
  EXPECT_EQ(std::string(buf, 2), "bc");
  f.reset();
  EXPECT_TRUE(fs_->exists(path_));
}

TEST_P(FileSystems, OneWriterExcludesOthers) {
  int err = 0;
  auto writer = fs_->open(path_, OpenMode::CreateTruncate, false, err);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(fs_->open(path_, OpenMode::ReadWrite, false, err));
  EXPECT_EQ(err, EWOULDBLOCK);
  EXPECT_FALSE(fs_->open(path_, OpenMode::ReadOnly, false, err));
  writer.reset();
  auto reader1 = fs_->open(path_, OpenMode::ReadOnly, false, err);
  auto reader2 = fs_->open(path_, OpenMode::ReadOnly, false, err);
  EXPECT_TRUE(reader1 && reader2);
  EXPECT_FALSE(fs_->open(path_, OpenMode::ReadWrite, false, err));
}

TEST_P(FileSystems, OpeningAMissingFileFails) {
  int err = 0;
  EXPECT_FALSE(fs_->open(path_ + ".none", OpenMode::ReadWrite, false, err));
  EXPECT_EQ(err, ENOENT);
}

INSTANTIATE_TEST_SUITE_P(All, FileSystems, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Posix"; });
