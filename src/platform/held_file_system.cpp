/*
 * Keeps one file open for writing through another file system and hands out views of that handle
 * whenever the same path string is opened again. HeldView forwards every call to the held File,
 * and destroying a view leaves the held file open and locked.
 */
#include "platform/held_file_system.h"

#include <cerrno>

namespace pelinor::platform {
namespace {

// The held file seen through another handle; closing it keeps the file
// open and locked.
class HeldView final : public File {
 public:
  explicit HeldView(File& file) : file_(file) {}
  IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) override {
    return file_.read_at(offset, buffer, count);
  }
  IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) override {
    return file_.write_at(offset, buffer, count);
  }
  std::int64_t size() override { return file_.size(); }
  int sync() override { return file_.sync(); }
  void start_sync() override { file_.start_sync(); }
  int truncate(std::uint64_t length) override { return file_.truncate(length); }
  const std::uint8_t* map_for_reading(std::uint64_t length) override { return file_.map_for_reading(length); }
  IoStatus copy_to(File& target, std::uint64_t offset, std::uint64_t count) override {
    return file_.copy_to(target, offset, count);
  }
  int clone_to(File& target) override { return file_.clone_to(target); }
  bool is_at(const std::string& path) override { return file_.is_at(path); }

 private:
  File& file_;
};

}  // namespace

int HeldFileSystem::hold(const std::string& path) {
  int error = 0;
  // A new hold drops any earlier held handle; on failure held_ is null and every open goes to the
  // inner file system.
  held_ = inner_.open(path, OpenMode::ReadWrite, false, error);
  if (held_) path_ = path;
  return error;
}

std::unique_ptr<File> HeldFileSystem::open(const std::string& path, OpenMode mode, bool write_through,
                                           int& error) {
  // Paths are compared as strings, so another spelling of the held file goes to the inner file
  // system.
  if (!held_ || path != path_) return inner_.open(path, mode, write_through, error);
  // The held file is never made anew under its holder.
  if (mode == OpenMode::CreateTruncate || mode == OpenMode::CreateNew) {
    error = EWOULDBLOCK;
    return nullptr;
  }
  // Any other mode, ReadOnly included, gets a view that can also write.
  error = 0;
  return std::make_unique<HeldView>(*held_);
}

}  // namespace pelinor::platform
