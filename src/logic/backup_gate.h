// A file system over another that holds back the first change of one file
// (the open base) until its owner has done what must come first (the
// opening's backup made whole and published). Every change of the file
// passes through it: writes and truncations through any handle opened for
// writing, and renaming, removing or creating the file anew.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace pelinor {

class TBackupGate final : public platform::FileSystem {
 public:
  explicit TBackupGate(platform::FileSystem& inner) : inner_(inner) {}

  // The first change of the file at path calls before_change, once, before
  // it goes on.
  void Hold(const std::string& path, std::function<void()> before_change);
  // Lets changes through without calling anything.
  void Release();
  // Called for every change of path.
  void BeforeChange(const std::string& path);

  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode,
                                       bool write_through, int& error) override;
  bool exists(const std::string& path) override { return inner_.exists(path); }
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int sync_dir(const std::string& path) override { return inner_.sync_dir(path); }

 private:
  platform::FileSystem& inner_;
  std::string path_;
  std::function<void()> before_change_;  // empty: nothing is held
};

}  // namespace pelinor
