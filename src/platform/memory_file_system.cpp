/*
 * Implements the in-memory file system: open finds or creates the shared Node under a path, checks
 * its reader and writer counts, and returns a MemoryFile bound to that node. A MemoryFile counts
 * itself into the node while it lives and reads, writes and resizes the node's byte vector
 * directly. Handles hold the node by shared_ptr, so a file removed or renamed stays usable through
 * handles already open, and is_at compares the node now under a path with the handle's own.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pelinor::platform {
namespace {

class MemoryFile final : public File {
 public:
  // A handle opened beside (locks false) leaves the counts alone, so it neither blocks other opens
  // nor is blocked by them.
  MemoryFile(MemoryFileSystem& fs, std::shared_ptr<MemoryFileSystem::Node> node, bool writer, bool locks)
      : fs_(fs), node_(std::move(node)), writer_(writer), locks_(locks) {
    if (!locks_) return;
    if (writer_) node_->writer = true; else ++node_->readers;
  }
  ~MemoryFile() override {
    if (!locks_) return;
    if (writer_) node_->writer = false; else --node_->readers;
  }

  IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) override {
    auto& b = node_->bytes;
    // At or past the end the read returns zero bytes and no error, like a short read at end of
    // file.
    if (offset >= b.size()) return {};
    std::size_t n = std::min<std::size_t>(count, b.size() - offset);
    if (n > 0) std::memcpy(buffer, b.data() + offset, n);
    return {n, 0};
  }

  IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) override {
    if (!writer_) return {0, EBADF};
    auto& b = node_->bytes;
    // A write past the end grows the file with zeros in the gap: size 10, four bytes written at 20
    // gives size 24 with bytes 10 to 19 zero.
    if (b.size() < offset + count) b.resize(offset + count);
    if (count) std::memcpy(b.data() + offset, buffer, count);
    return {count, 0};
  }

  std::int64_t size() override { return static_cast<std::int64_t>(node_->bytes.size()); }
  int sync() override { return 0; }
  int truncate(std::uint64_t length) override {
    if (!writer_) return EBADF;
    node_->bytes.resize(length);
    return 0;
  }

  int clone_to(File& target) override {
    auto* memory = dynamic_cast<MemoryFile*>(&target);
    // Cloning works only between files of this same MemoryFileSystem with reflinks on; otherwise
    // the caller gets kErrCloneUnsupported and has to copy.
    if (!fs_.reflinks() || memory == nullptr || &memory->fs_ != &fs_) return kErrCloneUnsupported;
    if (!memory->writer_) return EBADF;
    // The target's node gets its own copy of the bytes, so later writes to either file do not show
    // in the other.
    memory->node_->bytes = node_->bytes;
    return 0;
  }

  bool is_at(const std::string& path) override { return fs_.node(path) == node_; }

 private:
  MemoryFileSystem& fs_;
  std::shared_ptr<MemoryFileSystem::Node> node_;
  bool writer_;
  bool locks_;  // counted among the readers or as the writer
};

}  // namespace

std::unique_ptr<File> MemoryFileSystem::open(const std::string& path, OpenMode mode, bool,
                                             int& error) {
  auto it = files_.find(path);
  if (it != files_.end() && mode == OpenMode::CreateNew) {
    error = EEXIST;
    return nullptr;
  }
  if (it == files_.end()) {
    if (mode != OpenMode::CreateTruncate && mode != OpenMode::CreateNew) {
      error = ENOENT;
      return nullptr;
    }
    it = files_.emplace(path, std::make_shared<Node>()).first;
  }
  Node& node = *it->second;
  const bool beside = mode == OpenMode::ReadBeside;
  const bool writer = mode != OpenMode::ReadOnly && !beside;
  // Readers share with readers; a writer is refused while any reader or writer holds the file, and
  // any open is refused while a writer does.
  if (!beside && (node.writer || (writer && node.readers > 0))) {
    error = EWOULDBLOCK;
    return nullptr;
  }
  // Clearing only after the lock check leaves the bytes intact when the open is refused.
  if (mode == OpenMode::CreateTruncate) node.bytes.clear();
  error = 0;
  return std::make_unique<MemoryFile>(*this, it->second, writer, !beside);
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::node(const std::string& path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? nullptr : it->second;
}

bool MemoryFileSystem::exists(const std::string& path) { return files_.count(path) != 0; }

int MemoryFileSystem::remove(const std::string& path) {
  // Only the name goes; handles already open keep the node and its bytes.
  return files_.erase(path) ? 0 : ENOENT;
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return ENOENT;
  auto node = it->second;
  files_.erase(it);
  // Any file already under to loses its name to the moved node.
  files_[to] = std::move(node);
  return 0;
}

std::vector<std::uint8_t>& MemoryFileSystem::bytes(const std::string& path) {
  // operator[] inserts an empty pointer for a missing path, which is filled here.
  auto& node = files_[path];
  if (!node) node = std::make_shared<Node>();
  return node->bytes;
}

}  // namespace pelinor::platform
