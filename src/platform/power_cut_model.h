// What a disk holds after a power cut, for tests. A file's bytes reach the
// disk for sure only when the file is synced, and the creation, removal and
// renaming of a name only when its folder is synced; until then the disk's
// cache may lose them, keep them, or (for written bytes) keep them torn,
// sector by sector. The model remembers, for every file it has seen, the
// bytes last made durable and the changes made since, and for every name the
// changes since its folder's last sync; Cut chooses an outcome.
//
// Files are followed as inodes: a handle keeps writing to its file when the
// file's name changes, and a removed file's bytes come back with the name
// when the removal is lost.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pelinor::platform {

class PowerCutModel {
 public:
  using Inode = int;
  using Bytes = std::vector<std::uint8_t>;
  using Disk = std::map<std::string, Bytes>;  // path -> bytes

  // Seeds 0 to 3 choose the harshest outcomes; larger seeds mix the choices
  // per change (each kept, lost or torn) from a generator.
  static constexpr std::uint64_t kLoseEverything = 0;  // only synced state survives
  static constexpr std::uint64_t kKeepEverything = 1;  // like a crash of the process
  static constexpr std::uint64_t kLoseNames = 2;       // bytes kept, names lost
  static constexpr std::uint64_t kLoseBytes = 3;       // names kept, bytes lost

  // The inode named path, or -1.
  Inode Find(const std::string& path) const;
  // A file that existed before the model began: durable as it is.
  Inode Adopt(const std::string& path, Bytes bytes);
  // A new, empty file under path (the name is not durable yet).
  Inode Create(const std::string& path);
  void Write(Inode inode, std::uint64_t offset, const std::uint8_t* data, std::size_t count);
  void Truncate(Inode inode, std::uint64_t length);
  void Remove(const std::string& path);
  void Rename(const std::string& from, const std::string& to);
  void SyncFile(Inode inode);
  // Makes every change of a name in the folder of path durable.
  void SyncFolder(const std::string& path);

  // Every path the model has ever known, present or not.
  std::vector<std::string> KnownPaths() const;
  // The files on the disk after a power cut now: what was durable, and each
  // later change kept, lost or torn as the seed decides.
  Disk Cut(std::uint64_t seed) const;

 private:
  enum class Keep { All, Nothing, Torn };

  struct Change {           // of a file's bytes
    std::uint64_t sequence;
    bool truncate;
    std::uint64_t offset;   // or the new length of a truncation
    Bytes bytes;
  };
  struct File {
    Bytes durable;
    std::vector<Change> pending;
  };
  struct NameChange {
    std::uint64_t sequence;
    enum Kind { Link, Unlink, Move } kind;
    std::string path;       // Move: from
    std::string to;         // Move only
    Inode inode = -1;       // Link only
  };

  static void Apply(std::map<std::string, Inode>& names, const NameChange& change);
  static void ApplyWhole(Bytes& bytes, const Change& change);
  static void ApplyTorn(Bytes& bytes, const Change& change, std::uint64_t seed);
  static Keep Choose(std::uint64_t seed, std::uint64_t sequence, bool name);
  Bytes CutFile(const File& file, std::uint64_t seed) const;

  std::vector<File> files_;
  std::map<std::string, Inode> names_;          // as the running program sees them
  std::map<std::string, Inode> durable_names_;  // as the disk surely has them
  std::vector<NameChange> pending_names_;
  std::uint64_t sequence_ = 0;
};

}  // namespace pelinor::platform
