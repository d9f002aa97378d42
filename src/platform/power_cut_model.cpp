/*
 * Records every mutation with a sequence number from one shared counter: byte changes queue on
 * their file, name changes in pending_names_, and the syncs fold queued changes into the durable
 * state. Cut starts from the durable names, lets Choose keep or drop each pending name change,
 * then builds each surviving file from its durable bytes with its pending changes kept whole,
 * dropped or torn. A choice depends only on the seed and the change's sequence, so one seed always
 * yields the same disk.
 */
#include "platform/power_cut_model.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace pelinor::platform {
namespace {

// Disks write whole sectors; a torn write keeps some of its sectors.
constexpr std::uint64_t kSector = 512;

// Hashes seed and sequence into a well-spread 64-bit value; Choose and ApplyTorn take their
// decisions from its low bits.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  std::uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A name without a slash lies in "."; one directly under the root gives the empty string.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

PowerCutModel::Inode PowerCutModel::Find(const std::string& path) const {
  const auto it = names_.find(path);
  return it == names_.end() ? -1 : it->second;
}

PowerCutModel::Inode PowerCutModel::Adopt(const std::string& path, Bytes bytes) {
  files_.push_back(File{std::move(bytes), {}});
  const Inode inode = static_cast<Inode>(files_.size() - 1);
  // Adopted files are durable at once: no pending name change and no pending bytes.
  names_[path] = durable_names_[path] = inode;
  return inode;
}

PowerCutModel::Inode PowerCutModel::Create(const std::string& path) {
  // Inodes are indexes into files_ and are never reused or dropped, so a removal lost in a cut can
  // bring the bytes back.
  files_.emplace_back();
  const Inode inode = static_cast<Inode>(files_.size() - 1);
  names_[path] = inode;
  // The Link carries the inode so Cut can restore the name even if the running program has since
  // renamed or removed it.
  pending_names_.push_back({++sequence_, NameChange::Link, path, {}, inode});
  return inode;
}

void PowerCutModel::Write(Inode inode, std::uint64_t offset, const std::uint8_t* data,
                          std::size_t count) {
  files_.at(inode).pending.push_back({++sequence_, false, offset, Bytes(data, data + count)});
}

void PowerCutModel::Truncate(Inode inode, std::uint64_t length) {
  files_.at(inode).pending.push_back({++sequence_, true, length, {}});
}

void PowerCutModel::Remove(const std::string& path) {
  // The unlink is queued whether or not the name existed.
  names_.erase(path);
  pending_names_.push_back({++sequence_, NameChange::Unlink, path, {}, -1});
}

void PowerCutModel::Rename(const std::string& from, const std::string& to) {
  const auto it = names_.find(from);
  // Renaming a missing name changes nothing and queues nothing.
  if (it == names_.end()) return;
  names_[to] = it->second;
  names_.erase(from);
  pending_names_.push_back({++sequence_, NameChange::Move, from, to, -1});
}

void PowerCutModel::SyncFile(Inode inode) {
  File& file = files_.at(inode);
  // Pending changes are applied in the order they were made, so a truncation and later writes land
  // as the program saw them.
  for (const Change& change : file.pending) ApplyWhole(file.durable, change);
  file.pending.clear();
}

// A rename belongs to the folder of its new name (the project renames only
// within one folder).
void PowerCutModel::SyncFolder(const std::string& path) {
  const std::string folder = FolderOf(path);
  // Pending changes keep their sequence order, so those of this folder reach the durable names in
  // the order they happened; changes of other folders stay pending. A move to "d/b" belongs to "d"
  // whatever its old name.
  std::erase_if(pending_names_, [&](const NameChange& change) {
    if (FolderOf(change.kind == NameChange::Move ? change.to : change.path) != folder) return false;
    Apply(durable_names_, change);
    return true;
  });
}

std::vector<std::string> PowerCutModel::KnownPaths() const {
  // The set removes duplicates and sorts the paths.
  std::set<std::string> paths;
  for (const auto& [path, inode] : names_) paths.insert(path);
  for (const auto& [path, inode] : durable_names_) paths.insert(path);
  for (const NameChange& change : pending_names_) {
    paths.insert(change.path);
    if (!change.to.empty()) paths.insert(change.to);
  }
  return {paths.begin(), paths.end()};
}

PowerCutModel::Disk PowerCutModel::Cut(std::uint64_t seed) const {
  std::map<std::string, Inode> names = durable_names_;
  for (const NameChange& change : pending_names_) {
    // Name changes are never torn: each is kept or lost on its own, so a move may survive while
    // the link before it is lost, which Apply tolerates.
    if (Choose(seed, change.sequence, true) == Keep::All) Apply(names, change);
  }
  Disk disk;
  for (const auto& [path, inode] : names) disk[path] = CutFile(files_.at(inode), seed);
  return disk;
}

PowerCutModel::Bytes PowerCutModel::CutFile(const File& file, std::uint64_t seed) const {
  Bytes bytes = file.durable;
  for (const Change& change : file.pending) {
    // Each pending change is decided separately; a lost change does not stop later ones, so a
    // write may survive while the truncation before it is lost.
    switch (Choose(seed, change.sequence, false)) {
      case Keep::All: ApplyWhole(bytes, change); break;
      case Keep::Torn: ApplyTorn(bytes, change, seed); break;
      case Keep::Nothing: break;
    }
  }
  return bytes;
}

PowerCutModel::Keep PowerCutModel::Choose(std::uint64_t seed, std::uint64_t sequence, bool name) {
  switch (seed) {
    // The four fixed seeds bypass the hash and treat every change of a kind alike.
    case kLoseEverything: return Keep::Nothing;
    case kKeepEverything: return Keep::All;
    case kLoseNames: return name ? Keep::Nothing : Keep::All;
    case kLoseBytes: return name ? Keep::All : Keep::Nothing;
    default: break;
  }
  const std::uint64_t h = Mix(seed, sequence);
  if (name) return h % 2 ? Keep::All : Keep::Nothing;
  // Names get two outcomes; bytes get three, h % 3 taken in the order All, Nothing, Torn.
  return static_cast<Keep>(h % 3);
}

void PowerCutModel::Apply(std::map<std::string, Inode>& names, const NameChange& change) {
  switch (change.kind) {
    case NameChange::Link: names[change.path] = change.inode; break;
    case NameChange::Unlink: names.erase(change.path); break;
    case NameChange::Move: {
      const auto it = names.find(change.path);
      // A move whose source name is absent, for instance because its Link was not kept, is
      // dropped.
      if (it == names.end()) break;  // its creation was lost
      const Inode inode = it->second;
      names.erase(it);
      names[change.to] = inode;
      break;
    }
  }
}

void PowerCutModel::ApplyWhole(Bytes& bytes, const Change& change) {
  if (change.truncate) {
    // A truncation can also lengthen the file, filling with zeros.
    bytes.resize(change.offset);
    return;
  }
  const std::uint64_t end = change.offset + change.bytes.size();
  // A write past the end grows the file with zeros up to the write's start.
  if (bytes.size() < end) bytes.resize(end);
  if (!change.bytes.empty()) std::memcpy(bytes.data() + change.offset, change.bytes.data(), change.bytes.size());
}

// Each sector the write touches is kept or lost on its own; a write inside
// one sector keeps a prefix of some length.
void PowerCutModel::ApplyTorn(Bytes& bytes, const Change& change, std::uint64_t seed) {
  if (change.truncate) {
    // A torn truncation either happens in full or not at all.
    if (Mix(seed ^ 0x7FFF, change.sequence) % 2) ApplyWhole(bytes, change);
    return;
  }
  const std::uint64_t begin = change.offset;
  const std::uint64_t end = begin + change.bytes.size();
  // A write within one sector keeps a prefix: 50 bytes at offset 100 lie in sector 0, so between 0
  // and 50 of them survive.
  if (begin / kSector == (end == 0 ? 0 : (end - 1) / kSector)) {
    const std::size_t kept = Mix(seed ^ 0x5555, change.sequence) % (change.bytes.size() + 1);
    ApplyWhole(bytes, {change.sequence, false, begin, Bytes(change.bytes.begin(), change.bytes.begin() + kept)});
    return;
  }
  // Otherwise each sector piece is kept on its own bit: 600 bytes at 500 split into [500,512),
  // [512,1024) and [1024,1100); losing the last piece also leaves the file shorter.
  for (std::uint64_t at = begin, piece = 0; at < end; ++piece) {
    const std::uint64_t stop = std::min(end, (at / kSector + 1) * kSector);
    if (Mix(Mix(seed, change.sequence), piece) % 2) {
      const auto from = change.bytes.begin() + static_cast<std::ptrdiff_t>(at - begin);
      ApplyWhole(bytes, {change.sequence, false, at, Bytes(from, from + static_cast<std::ptrdiff_t>(stop - at))});
    }
    at = stop;
  }
}

}  // namespace pelinor::platform
