// Copying one file to another over the FileSystem interface, so that the
// in-memory and fault-injecting file systems serve in tests as well.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace pelinor::platform {

// Copies the bytes of `from` to `to`, replacing `to` when it exists. The
// copy is written beside the target first and renamed over it only when it
// is complete and durable, so a failed copy leaves an existing target as it
// was. Returns 0 or an errno value (EIO for a short transfer).
int copy_file(FileSystem& fs, const std::string& from, const std::string& to);

// Copies the bytes of `from` into `target`, an empty file open for
// writing, by a reflink where the file system has them; the copy is not yet
// durable. Returns 0 or an errno value and the
// number of bytes copied in `length`.
int copy_file_into(FileSystem& fs, const std::string& from, File& target, std::uint64_t& length);

}  // namespace pelinor::platform
