/*
 * Copies file contents over the FileSystem interface. File::copy_to moves bytes through memory in
 * 1 MiB chunks, and copy_file_into tries a reflink before falling back to it. copy_file stages the
 * copy in a ".part" file, syncs it, renames it over the target and syncs the folder.
 */
#include "platform/file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace pelinor::platform {
namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

IoStatus File::copy_to(File& target, std::uint64_t offset, std::uint64_t count) {
  IoStatus done;
  // Sized to the first chunk; a count of 0 makes an empty buffer and skips the loop, returning {0,
  // 0}.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, count)));
  while (done.bytes < count) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, count - done.bytes));
    const IoStatus got = read_at(offset + done.bytes, buffer.data(), want);
    const IoStatus put = target.write_at(offset + done.bytes, buffer.data(), got.bytes);
    done.bytes += put.bytes;
    done.error = got.error != 0 ? got.error : put.error;
    // Stops on an error, at the end of the source or on a short write; a read error wins over a
    // write error. 2.5 MiB takes passes of 1, 1 and 0.5 MiB.
    if (done.error != 0 || got.bytes != want || put.bytes != got.bytes) break;
  }
  return done;
}

int copy_file_into(FileSystem& fs, const std::string& from, File& target, std::uint64_t& length) {
  length = 0;
  int error = 0;
  auto source = fs.open(from, OpenMode::ReadOnly, false, error);
  if (!source) return error != 0 ? error : EIO;
  const std::int64_t size = source->size();
  if (size < 0) return static_cast<int>(-size);
  // A reflink costs nothing, whatever the length. Where it fails for any
  // reason the target is untouched, and the bytes are copied instead.
  if (size > 0 && source->clone_to(target) == 0) {
    length = static_cast<std::uint64_t>(size);
    return 0;
  }
  const IoStatus copied = source->copy_to(target, 0, static_cast<std::uint64_t>(size));
  length = copied.bytes;
  if (copied.error != 0) return copied.error;
  return copied.bytes == static_cast<std::uint64_t>(size) ? 0 : EIO;
}

int copy_file(FileSystem& fs, const std::string& from, const std::string& to) {
  const std::string partial = to + ".part";
  int error = 0;
  {
    auto target = create_own_file(fs, partial, error);
    if (!target) return error != 0 ? error : EIO;
    std::uint64_t length = 0;
    error = copy_file_into(fs, from, *target, length);
    if (error == 0) error = target->sync();
  }
  if (error == 0) error = fs.rename(partial, to);
  if (error == 0) error = fs.sync_dir(to);
  // After any failure, a failed rename or folder sync included, the staged file is removed and the
  // first error returned.
  if (error != 0) fs.remove(partial);
  return error;
}

}  // namespace pelinor::platform
