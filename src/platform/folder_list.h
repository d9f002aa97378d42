// Listing a folder of the machine's file system, for the imports that read
// trees of files: each entry with what it is, what a symbolic link leads
// to, its identity (to notice a link that leads back into the tree) and
// its times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace pelinor::platform {

struct FolderEntry {
  enum class Kind { File, Folder, Other, Broken };  // Broken: a link that leads nowhere
  std::string name;
  Kind kind = Kind::Other;
  bool link = false;  // a symbolic link (kind says what it leads to)
  std::uint64_t device = 0, inode = 0;
  std::uint64_t size = 0;
  TDateTime modified = 0;  // local time
  TDateTime created = 0;   // the file's birth time where the system keeps one, else modified
};

// The entries of the folder (without "." and ".."), sorted by name; 0 or
// an errno value when the folder cannot be read.
int list_folder(const std::string& path, std::vector<FolderEntry>& entries);
// The entry for one path, as list_folder gives it; 0 or an errno value.
int describe_path(const std::string& path, FolderEntry& entry);

}  // namespace pelinor::platform
