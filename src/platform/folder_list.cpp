/*
 * Lists a folder and describes single paths with POSIX calls, one FolderEntry per name. A stat
 * that does not follow links tells whether the name is a symbolic link. A following stat gives the
 * kind, identity, size and modification time of what it leads to. statx adds a birth time where
 * the build and file system provide one.
 */
#include "platform/folder_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace pelinor::platform {
namespace {

TDateTime LocalTime(const struct timespec& t) {
  return from_unix_time(static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9);
}

void Fill(const struct stat& st, FolderEntry& e) {
  e.kind = S_ISREG(st.st_mode) ? FolderEntry::Kind::File
           : S_ISDIR(st.st_mode) ? FolderEntry::Kind::Folder
                                 : FolderEntry::Kind::Other;
  e.device = st.st_dev;
  e.inode = st.st_ino;
  e.size = static_cast<std::uint64_t>(st.st_size);
  e.modified = LocalTime(st.st_mtim);
  e.created = e.modified;
}

int Describe(int dir_fd, const char* name, FolderEntry& e) {
  struct stat st {};
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  e.link = S_ISLNK(st.st_mode);
  // A link whose target cannot be stat-ed is Broken; its other fields keep their defaults and the
  // call still returns 0.
  if (e.link && fstatat(dir_fd, name, &st, 0) != 0) {
    e.kind = FolderEntry::Kind::Broken;
    return 0;
  }
  Fill(st, e);
#ifdef STATX_BTIME
  struct statx sx {};
  // The mask check is needed because a file system may leave out the birth time even when asked.
  if (statx(dir_fd, name, 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    e.created = from_unix_time(static_cast<double>(sx.stx_btime.tv_sec) + sx.stx_btime.tv_nsec / 1e9);
  }
#endif
  return 0;
}

}  // namespace

int list_folder(const std::string& path, std::vector<FolderEntry>& entries) {
  entries.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // On success the DIR owns fd and closedir closes it; if fdopendir fails, fd is closed by hand.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(fd), closedir);
  if (!dir) {
    const int error = errno;
    close(fd);
    return error;
  }
  // A null readdir means either the end or an error, and only errno tells them apart, so it is
  // cleared before each call.
  errno = 0;
  while (const dirent* d = readdir(dir.get())) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry e;
    e.name = name;
    // An entry that cannot be described is kept as Broken rather than failing the whole listing.
    if (Describe(fd, name.c_str(), e) != 0) e.kind = FolderEntry::Kind::Broken;
    entries.push_back(std::move(e));
    errno = 0;
  }
  if (errno != 0) return errno;
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return 0;
}

int describe_path(const std::string& path, FolderEntry& entry) {
  const std::size_t slash = path.find_last_of('/');
  entry = FolderEntry{};
  // A path ending in a slash gives an empty name; AT_FDCWD resolves a relative path from the
  // current folder.
  entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
  return Describe(AT_FDCWD, path.c_str(), entry);
}

}  // namespace pelinor::platform
