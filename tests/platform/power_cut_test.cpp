// The fault file system's power-cut mode: what is synced survives every
// seed; what is not may be lost, kept or torn, and the harsh seeds choose
// the extremes.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"

using namespace pelinor::platform;

namespace {

constexpr const char* kFile = "/d/file";
constexpr const char* kOther = "/d/other";

std::string Text(MemoryFileSystem& fs, const std::string& path) {
  if (!fs.exists(path)) return "<none>";
  const auto& b = fs.bytes(path);
  return std::string(b.begin(), b.end());
}

// A memory file system with kFile = "old" already on the disk.
struct Disk {
  MemoryFileSystem memory;
  FaultFileSystem faults{memory};
  Disk() {
    memory.bytes(kFile) = {'o', 'l', 'd'};
    faults.EnablePowerCut();
  }
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode = OpenMode::ReadWrite) {
    int error = 0;
    auto f = faults.open(path, mode, false, error);
    EXPECT_TRUE(f) << path << ": " << error;
    return f;
  }
  void Put(const std::string& path, const std::string& text, bool sync, OpenMode mode = OpenMode::ReadWrite) {
    auto f = Open(path, mode);
    f->write_at(0, text.data(), text.size());
    if (sync) {
      EXPECT_EQ(f->sync(), 0);
    }
  }
};

struct Case {
  const char* name;
  std::function<void(Disk&)> work;
  // What the two names hold after a cut with each harsh seed, in the order
  // lose everything, keep everything, lose names, lose bytes.
  std::string outcomes[4];
};

const Case kCases[] = {
    {"an unsynced write", [](Disk& d) { d.Put(kFile, "new", false); },
     {"old|<none>", "new|<none>", "new|<none>", "old|<none>"}},
    {"a synced write", [](Disk& d) { d.Put(kFile, "new", true); },
     {"new|<none>", "new|<none>", "new|<none>", "new|<none>"}},
    {"a new file synced, its folder not", [](Disk& d) { d.Put(kOther, "fresh", true, OpenMode::CreateTruncate); },
     {"old|<none>", "old|fresh", "old|<none>", "old|fresh"}},
    {"a new file and its folder synced",
     [](Disk& d) {
       d.Put(kOther, "fresh", true, OpenMode::CreateTruncate);
       d.faults.sync_dir(kOther);
     },
     {"old|fresh", "old|fresh", "old|fresh", "old|fresh"}},
    {"an unsynced removal brings the file back", [](Disk& d) { d.faults.remove(kFile); },
     {"old|<none>", "<none>|<none>", "old|<none>", "<none>|<none>"}},
    {"a removal after an unsynced write",
     [](Disk& d) {
       d.Put(kFile, "new", false);
       d.faults.remove(kFile);
     },
     {"old|<none>", "<none>|<none>", "new|<none>", "<none>|<none>"}},
    {"an unsynced rename over another file",
     [](Disk& d) {
       d.Put(kOther, "fresh", true, OpenMode::CreateTruncate);
       d.faults.sync_dir(kOther);
       d.faults.rename(kOther, kFile);
     },
     {"old|fresh", "fresh|<none>", "old|fresh", "fresh|<none>"}},
    {"a failed sync makes nothing durable",
     [](Disk& d) {
       d.faults.FailSyncAt(d.faults.syncs() + 1);
       auto f = d.Open(kFile);
       f->write_at(0, "new", 3);
       EXPECT_EQ(f->sync(), EIO);
     },
     {"old|<none>", "new|<none>", "new|<none>", "old|<none>"}},
    {"nothing after the crash point reaches the disk",
     [](Disk& d) {
       d.faults.CrashAtWrite(d.faults.writes() + 1);
       auto f = d.Open(kFile);
       f->write_at(0, "new", 3);
       f->write_at(0, "end", 3);
       EXPECT_EQ(f->sync(), 0);  // the dying process is not told
     },
     {"old|<none>", "new|<none>", "new|<none>", "old|<none>"}},
};

}  // namespace

TEST(PowerCut, HarshSeedsChooseTheExtremes) {
  for (const Case& c : kCases) {
    for (std::uint64_t seed = 0; seed < 4; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      Disk d;
      c.work(d);
      d.faults.CutPower(seed);
      EXPECT_EQ(Text(d.memory, kFile) + "|" + Text(d.memory, kOther), c.outcomes[seed]);
    }
  }
}

// Every sector a torn write touches is either old or new; some seeds keep a
// mixture, and the file grows no further than the write reached.
TEST(PowerCut, ATornWriteKeepsWholeSectorsOfOldOrNew) {
  const std::string old_bytes(2048, 'o'), new_bytes(1536, 'n');
  bool mixed = false;
  for (std::uint64_t seed = 4; seed < 60; ++seed) {
    SCOPED_TRACE(seed);
    Disk d;
    d.memory.bytes(kFile).assign(old_bytes.begin(), old_bytes.end());
    {
      auto f = d.Open(kFile);
      f->write_at(256, new_bytes.data(), new_bytes.size());
    }
    d.faults.CutPower(seed);
    const std::string after = Text(d.memory, kFile);
    ASSERT_EQ(after.size(), old_bytes.size());
    EXPECT_EQ(after.substr(0, 256), std::string(256, 'o'));
    int news = 0;
    const std::pair<std::size_t, std::size_t> kSectors[] = {{256, 512}, {512, 1024}, {1024, 1536}, {1536, 1792}};
    for (const auto& [begin, end] : kSectors) {
      const std::string piece = after.substr(begin, end - begin);
      EXPECT_TRUE(piece == std::string(piece.size(), 'o') || piece == std::string(piece.size(), 'n')) << begin;
      news += piece[0] == 'n';
    }
    mixed |= news > 0 && news < 4;
  }
  EXPECT_TRUE(mixed);
}
