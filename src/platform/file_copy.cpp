#include "platform/file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace pelinor::platform {
namespace {

constexpr std::size_t kChunk = 1 << 20;

int copy_bytes(File& source, File& target) {
  const std::int64_t length = source.size();
  if (length < 0) return static_cast<int>(-length);
  std::vector<std::uint8_t> buffer(kChunk);
  for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(length);) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, static_cast<std::uint64_t>(length) - at));
    const IoStatus got = source.read_at(at, buffer.data(), want);
    if (got.error != 0) return got.error;
    if (got.bytes != want) return EIO;
    const IoStatus put = target.write_at(at, buffer.data(), want);
    if (put.error != 0) return put.error;
    if (put.bytes != want) return EIO;
    at += want;
  }
  return target.sync();
}

}  // namespace

int copy_file(FileSystem& fs, const std::string& from, const std::string& to) {
  int error = 0;
  auto source = fs.open(from, OpenMode::ReadOnly, false, error);
  if (!source) return error != 0 ? error : EIO;
  const std::string partial = to + ".part";
  auto target = fs.open(partial, OpenMode::CreateTruncate, false, error);
  if (!target) return error != 0 ? error : EIO;
  error = copy_bytes(*source, *target);
  target.reset();
  source.reset();
  if (error == 0) error = fs.rename(partial, to);
  if (error == 0) error = fs.sync_dir(to);
  if (error != 0) fs.remove(partial);
  return error;
}

}  // namespace pelinor::platform
