// A file system kept in memory, for tests: same locking rules as the real
// one, and the bytes of every file can be read and changed directly.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace pelinor::platform {

class MemoryFileSystem final : public FileSystem {
 public:
  struct Node {
    std::vector<std::uint8_t> bytes;
    int readers = 0;
    bool writer = false;
  };

  std::unique_ptr<File> open(const std::string& path, OpenMode mode, bool write_through,
                             int& error) override;
  bool exists(const std::string& path) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int sync_dir(const std::string&) override { return 0; }

  // The file under path, or nullptr.
  std::shared_ptr<Node> node(const std::string& path) const;
  // Direct access to a file's bytes (created empty when missing).
  std::vector<std::uint8_t>& bytes(const std::string& path);
  // Whether files clone as on a copy-on-write file system (off: refused as
  // on most others).
  void set_reflinks(bool on) { reflinks_ = on; }
  bool reflinks() const { return reflinks_; }

 private:
  std::map<std::string, std::shared_ptr<Node>> files_;
  bool reflinks_ = false;
};

}  // namespace pelinor::platform
