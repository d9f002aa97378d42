// A file system in which one file is held open for writing, under this
// process's lock, for the whole of a longer operation that replaces it or
// must see it unchanged throughout (a squeeze, a whole-base copy). Opening
// that path again through it hands out the held handle instead of a second
// one, which the lock would refuse; every other call goes to the file
// system underneath. The lock goes when this object does.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace pelinor::platform {

class HeldFileSystem final : public FileSystem {
 public:
  explicit HeldFileSystem(FileSystem& inner) : inner_(inner) {}

  // Opens path for writing and holds it; 0 or the error of the opening.
  int hold(const std::string& path);
  File& held() { return *held_; }

  std::unique_ptr<File> open(const std::string& path, OpenMode mode, bool write_through,
                             int& error) override;
  bool exists(const std::string& path) override { return inner_.exists(path); }
  int remove(const std::string& path) override { return inner_.remove(path); }
  int rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }
  int sync_dir(const std::string& path) override { return inner_.sync_dir(path); }

 private:
  FileSystem& inner_;
  std::string path_;
  std::unique_ptr<File> held_;
};

}  // namespace pelinor::platform
