#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file_copy.h"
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

// A reader beside this process's own writer neither waits for the writer
// nor keeps it out, and cannot write.
TEST_P(FileSystems, AReaderBesideTakesNoLock) {
  int err = 0;
  auto beside = [&] { return fs_->open(path_, OpenMode::ReadBeside, false, err); };
  EXPECT_FALSE(beside());
  EXPECT_EQ(err, ENOENT);
  auto writer = fs_->open(path_, OpenMode::CreateTruncate, false, err);
  ASSERT_TRUE(writer);
  ASSERT_EQ(writer->write_at(0, "base", 4).bytes, 4u);
  auto reader = beside();
  ASSERT_TRUE(reader) << err;
  writer.reset();
  writer = fs_->open(path_, OpenMode::ReadWrite, false, err);
  EXPECT_TRUE(writer) << err;
  char got[4] = {};
  EXPECT_EQ(reader->read_at(0, got, 4).bytes, 4u);
  EXPECT_EQ(std::string(got, 4), "base");
  EXPECT_NE(reader->write_at(0, "x", 1).error, 0);
}

TEST_P(FileSystems, OpeningAMissingFileFails) {
  int err = 0;
  EXPECT_FALSE(fs_->open(path_ + ".none", OpenMode::ReadWrite, false, err));
  EXPECT_EQ(err, ENOENT);
}

TEST_P(FileSystems, CopyToCopiesThePrefixAndStopsAtTheEnd) {
  int err = 0;
  auto source = fs_->open(path_, OpenMode::CreateTruncate, false, err);
  ASSERT_TRUE(source);
  std::string bytes(3 << 20, 'x');  // more than one chunk of the copy through memory
  for (std::size_t i = 0; i < bytes.size(); i += 4093) bytes[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(source->write_at(0, bytes.data(), bytes.size()).bytes, bytes.size());
  auto target = fs_->open(path_ + ".copy", OpenMode::CreateTruncate, false, err);
  ASSERT_TRUE(target);

  EXPECT_EQ(source->copy_to(*target, 0, bytes.size() - 5).bytes, bytes.size() - 5);
  EXPECT_EQ(target->size(), static_cast<std::int64_t>(bytes.size() - 5));
  std::string back(bytes.size() - 5, '\0');
  target->read_at(0, back.data(), back.size());
  EXPECT_EQ(back, bytes.substr(0, bytes.size() - 5));
  // Asked for more than there is, it copies what there is.
  IoStatus st = source->copy_to(*target, 0, bytes.size() + 100);
  EXPECT_EQ(st.bytes, bytes.size());
  EXPECT_EQ(st.error, 0);
  // A range from the middle lands at the same place and nowhere else.
  const std::string before(bytes.size(), '-');
  ASSERT_EQ(target->write_at(0, before.data(), before.size()).bytes, before.size());
  const std::uint64_t from = (1 << 20) + 3, count = (1 << 20) + 11;
  EXPECT_EQ(source->copy_to(*target, from, count).bytes, count);
  target->read_at(0, back.data(), back.size());
  EXPECT_EQ(back.substr(0, from), before.substr(0, from));
  EXPECT_EQ(back.substr(from, count), bytes.substr(from, count));
  EXPECT_EQ(back.substr(from + count), before.substr(from + count, back.size() - from - count));
}

// A reflink shares the bytes where the file system has them (Btrfs, XFS);
// elsewhere it is refused plainly, the target left as it was. A whole-file
// copy takes the reflink when there is one and copies the bytes otherwise;
// either way the copy keeps the bytes the source had.
TEST_P(FileSystems, CloneSharesTheBytesOrIsPlainlyRefused) {
  for (const bool reflinks : {false, true}) {
    SCOPED_TRACE(reflinks ? "reflinks where the file system has them" : "no reflinks");
    memory_.set_reflinks(reflinks);
    int err = 0;
    auto source = fs_->open(path_, OpenMode::CreateTruncate, false, err);
    ASSERT_TRUE(source);
    const std::string bytes(5 << 16, 'q');
    ASSERT_EQ(source->write_at(0, bytes.data(), bytes.size()).bytes, bytes.size());
    auto target = fs_->open(path_ + ".copy", OpenMode::CreateTruncate, false, err);
    ASSERT_TRUE(target);
    const int result = source->clone_to(*target);
    if (result == 0) {
      source->write_at(0, "changed", 7);  // the clone keeps what it shared
      std::string back(bytes.size(), '\0');
      EXPECT_EQ(target->read_at(0, back.data(), back.size()).bytes, bytes.size());
      EXPECT_EQ(back, bytes);
    } else {
      EXPECT_FALSE(GetParam() && reflinks);
      EXPECT_EQ(result, kErrCloneUnsupported);
      EXPECT_EQ(target->size(), 0);
    }
    target.reset();
    source.reset();

    ASSERT_EQ(copy_file(*fs_, path_, path_ + ".bak"), 0);
    std::vector<std::uint8_t> copied;
    ASSERT_TRUE(read_whole_file(*fs_, path_ + ".bak", copied, err));
    std::vector<std::uint8_t> now;
    ASSERT_TRUE(read_whole_file(*fs_, path_, now, err));
    EXPECT_EQ(copied, now);
    EXPECT_EQ(copied.size(), bytes.size());
  }
}

// The engine reads a base through the mapping while it writes and extends
// the file through the same handle.
TEST(PosixFile, MappingFollowsWritesAndGrowth) {
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_map_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    int err = 0;
    auto f = posix_file_system().open((dir / "m").string(), OpenMode::CreateTruncate, false, err);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->write_at(0, "abcd", 4).bytes, 4u);
    const std::uint8_t* view = f->map_for_reading(1 << 24);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 4), "abcd");
    ASSERT_EQ(f->write_at(1, "XY", 2).bytes, 2u);
    ASSERT_EQ(f->write_at(70000, "end", 3).bytes, 3u);  // pages past the first length
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 4), "aXYd");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view) + 70000, 3), "end");
    EXPECT_EQ(f->map_for_reading(1 << 24), view);   // one mapping for the file's life
    EXPECT_EQ(f->map_for_reading(1 << 25), nullptr);  // not longer than the first
  }
  std::filesystem::remove_all(dir);
}

// A file renamed over the name, or the name removed, while a handle is
// open: the handle knows it no longer holds the file the name leads to.
TEST_P(FileSystems, AHandleKnowsWhenItsNameLeadsElsewhere) {
  int err = 0;
  auto held = fs_->open(path_, OpenMode::CreateTruncate, false, err);
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->is_at(path_));
  ASSERT_TRUE(fs_->open(path_ + ".new", OpenMode::CreateTruncate, false, err));
  ASSERT_EQ(fs_->rename(path_ + ".new", path_), 0);
  EXPECT_FALSE(held->is_at(path_));
  auto fresh = fs_->open(path_, OpenMode::ReadWrite, false, err);
  ASSERT_TRUE(fresh) << "the file that took the name is another, free file";
  ASSERT_EQ(fs_->remove(path_), 0);
  EXPECT_FALSE(fresh->is_at(path_));
}

TEST_P(FileSystems, CreatingANewFileRefusesAnExistingName) {
  int err = 0;
  ASSERT_TRUE(fs_->open(path_, OpenMode::CreateNew, false, err));
  EXPECT_FALSE(fs_->open(path_, OpenMode::CreateNew, false, err));
  EXPECT_EQ(err, EEXIST);
  auto again = create_own_file(*fs_, path_, err);  // the program's own name: replaced
  ASSERT_TRUE(again) << err;
}

// The program's own files never follow a link planted under their name,
// and nothing but a regular file is opened: reading a pipe would block.
TEST(PosixFile, OwnFilesRefuseLinksAndOnlyRegularFilesOpen) {
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_links_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string victim = (dir / "victim").string();
  const std::string planted = (dir / "b.esf-journal").string();
  {
    int err = 0;
    auto f = posix_file_system().open(victim, OpenMode::CreateTruncate, false, err);
    ASSERT_TRUE(f && f->write_at(0, "precious", 8).bytes == 8);
  }
  std::filesystem::create_symlink(victim, planted);
  FileSystem& fs = posix_file_system();
  int err = 0;
  EXPECT_FALSE(fs.open(planted, OpenMode::CreateNew, false, err));
  EXPECT_EQ(err, EEXIST);
  auto own = create_own_file(fs, planted, err);
  ASSERT_TRUE(own) << err;
  ASSERT_EQ(own->write_at(0, "journal", 7).bytes, 7u);
  EXPECT_FALSE(std::filesystem::is_symlink(planted));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(read_whole_file(fs, victim, bytes, err));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "precious");

  const std::string fifo = (dir / "fifo.esf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::ReadWrite}) {
    EXPECT_FALSE(fs.open(fifo, mode, false, err));
    EXPECT_EQ(err, kErrNotRegularFile);
  }
  EXPECT_FALSE(fs.open(dir.string(), OpenMode::ReadOnly, false, err));
  EXPECT_EQ(err, kErrNotRegularFile);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(All, FileSystems, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Posix"; });
