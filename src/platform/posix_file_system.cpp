#include "platform/file_system.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pelinor::platform {
namespace {

// Whether the file open as fd is the one path leads to now.
bool IsFileAt(int fd, const std::string& path) {
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (view_ != nullptr) ::munmap(view_, view_length_);
    ::close(fd_);  // closing also drops the lock
  }

  IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) override {
    IoStatus st;
    auto* p = static_cast<char*>(buffer);
    while (st.bytes < count) {
      ssize_t n = ::pread(fd_, p + st.bytes, count - st.bytes, static_cast<off_t>(offset + st.bytes));
      if (n < 0) {
        if (errno == EINTR) continue;
        st.error = errno;
        break;
      }
      if (n == 0) break;  // end of file
      st.bytes += static_cast<std::size_t>(n);
    }
    return st;
  }

  IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) override {
    IoStatus st;
    const auto* p = static_cast<const char*>(buffer);
    while (st.bytes < count) {
      ssize_t n = ::pwrite(fd_, p + st.bytes, count - st.bytes, static_cast<off_t>(offset + st.bytes));
      if (n < 0) {
        if (errno == EINTR) continue;
        st.error = errno;
        break;
      }
      if (n == 0) {
        st.error = ENOSPC;
        break;
      }
      st.bytes += static_cast<std::size_t>(n);
    }
    return st;
  }

  std::int64_t size() override {
    struct stat s {};
    if (::fstat(fd_, &s) != 0) return -errno;
    return s.st_size;
  }

  int sync() override { return ::fdatasync(fd_) == 0 ? 0 : errno; }
  void start_sync() override { ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE); }

  int truncate(std::uint64_t length) override {
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 ? 0 : errno;
  }

  // Between two files of the system the kernel copies, without the bytes
  // passing through this process.
  IoStatus copy_to(File& target, std::uint64_t offset, std::uint64_t count) override {
    auto* posix = dynamic_cast<PosixFile*>(&target);
    if (posix == nullptr) return File::copy_to(target, offset, count);
    IoStatus st;
    auto in = static_cast<loff_t>(offset), out = static_cast<loff_t>(offset);
    while (st.bytes < count) {
      const ssize_t n = ::copy_file_range(fd_, &in, posix->fd_, &out, count - st.bytes, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && st.bytes == 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP))
        return File::copy_to(target, offset, count);  // a file system the kernel cannot copy between
      if (n < 0) st.error = errno;
      if (n <= 0) break;
      st.bytes += static_cast<std::size_t>(n);
    }
    return st;
  }

  // Copy-on-write file systems (Btrfs, XFS, bcachefs) share the extents;
  // others refuse with one of several errors, all meaning "no reflink here".
  int clone_to(File& target) override {
    auto* posix = dynamic_cast<PosixFile*>(&target);
    if (posix == nullptr) return kErrCloneUnsupported;
    if (::ioctl(posix->fd_, FICLONE, fd_) == 0) return 0;
    switch (errno) {
      case EOPNOTSUPP:
      case EXDEV:
      case EINVAL:
      case ENOTTY:
      case ENOSYS:
        return kErrCloneUnsupported;
      default:
        return errno;
    }
  }

  bool is_at(const std::string& path) override { return IsFileAt(fd_, path); }

  // A shared mapping shows what pwrite puts into the page cache, also past
  // the length the file had when it was mapped, so one mapping of the
  // largest length ever asked for serves the file's whole life.
  const std::uint8_t* map_for_reading(std::uint64_t length) override {
    if (view_ != nullptr) return length <= view_length_ ? static_cast<const std::uint8_t*>(view_) : nullptr;
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
    if (view == MAP_FAILED) return nullptr;
    view_ = view;
    view_length_ = length;
    return static_cast<const std::uint8_t*>(view_);
  }

 private:
  int fd_;
  void* view_ = nullptr;
  std::size_t view_length_ = 0;
};

int OpenFlags(OpenMode mode, bool write_through) {
  // Non-blocking, so that a pipe under the name cannot hang the opening
  // before it is found to be no regular file; cleared once it is.
  int flags = O_CLOEXEC | O_NONBLOCK;
  flags |= mode == OpenMode::ReadOnly || mode == OpenMode::ReadBeside ? O_RDONLY : O_RDWR;
  if (mode == OpenMode::CreateTruncate) flags |= O_CREAT;
  if (mode == OpenMode::CreateNew) flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
  if (write_through && (flags & O_ACCMODE) == O_RDWR) flags |= O_DSYNC;
  return flags;
}

enum class Opened { Yes, Failed, Replaced };

// Opens path and takes the lock of the mode on it; `Replaced` when another
// file took the name between the opening and the lock.
Opened OpenLocked(const std::string& path, OpenMode mode, bool write_through, int& fd, int& error) {
  fd = ::open(path.c_str(), OpenFlags(mode, write_through), 0644);
  if (fd < 0) {
    error = errno == ELOOP && mode == OpenMode::CreateNew ? EEXIST : errno;
    return Opened::Failed;
  }
  const auto fail = [&](int why) {
    error = why;
    ::close(fd);
    return Opened::Failed;
  };
  struct stat s {};
  if (::fstat(fd, &s) != 0) return fail(errno);
  if (!S_ISREG(s.st_mode)) return fail(kErrNotRegularFile);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Readers share the file with readers; a writer has it to itself.
  const int lock = (mode == OpenMode::ReadOnly ? LOCK_SH : LOCK_EX) | LOCK_NB;
  if (mode != OpenMode::ReadBeside && ::flock(fd, lock) != 0) return fail(errno);
  // A writer that replaces the base (a squeeze) renames its new file over
  // the name while it holds the old one; whoever opened the old file and
  // took its lock afterwards must open the new one instead.
  if (mode != OpenMode::CreateNew && !IsFileAt(fd, path)) {
    ::close(fd);
    return Opened::Replaced;
  }
  // Truncate only once the lock is ours, never under another writer; and
  // only a file that has bytes: ext4 flushes a file truncated to empty
  // when it is closed, which would cost milliseconds for nothing.
  if (mode == OpenMode::CreateTruncate && (::fstat(fd, &s) != 0 || s.st_size > 0) &&
      ::ftruncate(fd, 0) != 0)
    return fail(errno);
  return Opened::Yes;
}

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::string& path, OpenMode mode, bool write_through,
                             int& error) override {
    // A name replaced again and again is as good as held by another writer.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      int fd = -1;
      switch (OpenLocked(path, mode, write_through, fd, error)) {
        case Opened::Yes: error = 0; return std::make_unique<PosixFile>(fd);
        case Opened::Failed: return nullptr;
        case Opened::Replaced: continue;
      }
    }
    error = EWOULDBLOCK;
    return nullptr;
  }

  bool exists(const std::string& path) override {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0;
  }

  int remove(const std::string& path) override {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
  }

  int rename(const std::string& from, const std::string& to) override {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int sync_dir(const std::string& path) override {
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
  }
};

}  // namespace

bool read_whole_file(FileSystem& fs, const std::string& path, std::vector<std::uint8_t>& bytes,
                     int& error) {
  auto file = fs.open(path, OpenMode::ReadOnly, false, error);
  if (!file) return false;
  std::int64_t size = file->size();
  if (size < 0) {
    error = static_cast<int>(-size);
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  IoStatus st = file->read_at(0, bytes.data(), bytes.size());
  if (st.bytes != bytes.size()) {
    error = st.error ? st.error : EIO;
    return false;
  }
  error = 0;
  return true;
}

std::unique_ptr<File> create_own_file(FileSystem& fs, const std::string& path, int& error) {
  auto file = fs.open(path, OpenMode::CreateNew, false, error);
  if (file || error != EEXIST) return file;
  fs.remove(path);
  return fs.open(path, OpenMode::CreateNew, false, error);
}

int sync_file(FileSystem& fs, const std::string& path) {
  int error = 0;
  auto file = fs.open(path, OpenMode::ReadWrite, false, error);
  return file ? file->sync() : (error != 0 ? error : EIO);
}

FileSystem& posix_file_system() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace pelinor::platform
