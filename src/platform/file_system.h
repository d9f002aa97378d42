// The file operations the storage engine and the logic need from the
// operating system, behind one small interface so tests can swap in an
// in-memory file system or one that injects faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelinor::platform {

enum class OpenMode {
  ReadOnly,        // existing file; shared reading
  ReadWrite,       // existing file; no other writer
  CreateTruncate,  // new or emptied file; no other writer
  CreateNew,       // a file made new; refused (EEXIST) when anything, a symbolic link
                   // included, stands under the name
  ReadBeside,      // existing file, read beside this process's own writer of it: takes
                   // no lock and is refused by none, so the reader must make sure that
                   // nobody writes while it reads
};

// Failures of the platform's own, beside the errno values: a name that
// leads to no regular file (a folder, a pipe, a device), which is never
// opened since reading it could block for good; and a file that another
// program renamed a file over, or removed, while this one held it open.
inline constexpr int kErrNotRegularFile = 0x10001;
inline constexpr int kErrFileReplaced = 0x10002;
// A file system, or a pair of files, that cannot share bytes by a reflink.
inline constexpr int kErrCloneUnsupported = 0x10003;

// Outcome of one transfer: bytes moved and the system error (0 = none).
struct IoStatus {
  std::size_t bytes = 0;
  int error = 0;
};

class File {
 public:
  virtual ~File() = default;
  // Positioned transfers; they loop over partial transfers and stop short
  // only at the end of the file (reads) or on an error.
  virtual IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) = 0;
  virtual IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) = 0;
  // Current length, or -errno.
  virtual std::int64_t size() = 0;
  // Returns 0 or the system error.
  virtual int sync() = 0;
  // Starts writing the file's changed bytes to the disk without waiting for
  // them; only a later sync() makes them durable. Does nothing by default.
  virtual void start_sync() {}
  virtual int truncate(std::uint64_t length) = 0;
  // The file's bytes mapped into memory for reading, or nullptr when the
  // file system cannot map them. The view covers up to `length` bytes from
  // the start and follows every write made through any handle; only bytes
  // below the file's current length may be read from it. It stays valid
  // while this object lives.
  virtual const std::uint8_t* map_for_reading(std::uint64_t /*length*/) { return nullptr; }
  // Copies `count` bytes of this file from `offset` on over the same place
  // of target. This default moves them through memory; a file system may
  // copy inside the kernel instead. Stops short only on an error or at the
  // end of this file.
  virtual IoStatus copy_to(File& target, std::uint64_t offset, std::uint64_t count);
  // Makes target, a file of the same file system, share all of this file's
  // bytes (a reflink): immediate whatever the length, and taking no room
  // until either file changes. Returns 0, kErrCloneUnsupported where the
  // file system has no reflinks (target is then untouched), or the error.
  virtual int clone_to(File& /*target*/) { return kErrCloneUnsupported; }
  // Whether `path` still leads to this file: false once another file was
  // renamed over the name, or the name was removed, since it was opened.
  virtual bool is_at(const std::string& path) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Returns nullptr and sets error (an errno value or kErr*) when the file
  // cannot be opened. Only regular files are opened. A writer (every mode
  // but ReadOnly and ReadBeside) is refused with EWOULDBLOCK while any other handle holds
  // the file; a reader is refused while a writer holds it. The handle is
  // the file the name leads to once the lock is taken, so a file renamed
  // over the name meanwhile is the one opened.
  virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode,
                                     bool write_through, int& error) = 0;
  virtual bool exists(const std::string& path) = 0;
  // Each returns 0 or an errno value.
  virtual int remove(const std::string& path) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Makes the creation and removal of files in the folder of `path` durable.
  virtual int sync_dir(const std::string& path) = 0;
};

// Reads a whole file; returns false (and sets error) when it cannot.
bool read_whole_file(FileSystem& fs, const std::string& path, std::vector<std::uint8_t>& bytes,
                     int& error);

// Creates a file of the program's own under a name the program owns (a
// journal, a staged copy): what stands under the name is removed, a
// symbolic link itself and never what it leads to, and the file is made
// new, so a name planted in between is refused rather than followed.
std::unique_ptr<File> create_own_file(FileSystem& fs, const std::string& path, int& error);

// Makes the bytes of the file at path durable (opens it for writing);
// 0 or an errno value.
int sync_file(FileSystem& fs, const std::string& path);

// The real file system of the machine.
FileSystem& posix_file_system();

}  // namespace pelinor::platform
