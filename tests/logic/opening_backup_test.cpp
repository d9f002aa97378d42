// The backup taken at opening, copied beside the opening: the first change
// of the base waits for it, closing finishes it, a failed opening cancels
// it, and a kill or power cut at any step leaves the old backup or the new
// one under the backup's name, never a part of one.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "logic/backup_files.h"
#include "platform/fault_file_system.h"
#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

constexpr const char* kAlone = "/bases/test.esf.bak.alone";
const std::string kStaged = std::string(kAlone) + ".part";

// Every base is copied by the worker thread while the scope lives.
class TCopyBesideScope {
 public:
  TCopyBesideScope() : FSaved(CopyBesideOpeningFrom) { CopyBesideOpeningFrom = 0; }
  ~TCopyBesideScope() { CopyBesideOpeningFrom = FSaved; }

 private:
  std::uint64_t FSaved;
};

// A gate the worker's writes of the staged copy wait at until it opens: a
// copy as slow as the test wants.
class TLatch {
 public:
  void Open() {
    const std::lock_guard<std::mutex> lock(FMutex);
    FOpen = true;
    FOpened.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(FMutex);
    FOpened.wait(lock, [this] { return FOpen; });
  }

 private:
  std::mutex FMutex;
  std::condition_variable FOpened;
  bool FOpen = false;
};

class TLatchOpener {
 public:
  explicit TLatchOpener(TLatch& latch) : FLatch(latch) {}
  ~TLatchOpener() { FLatch.Open(); }

 private:
  TLatch& FLatch;
};

class TSlowFile final : public platform::File {
 public:
  TSlowFile(std::unique_ptr<platform::File> inner, TLatch& latch) : FInner(std::move(inner)), FLatch(latch) {}
  platform::IoStatus read_at(std::uint64_t offset, void* buffer, std::size_t count) override {
    return FInner->read_at(offset, buffer, count);
  }
  platform::IoStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count) override {
    FLatch.Pass();
    return FInner->write_at(offset, buffer, count);
  }
  std::int64_t size() override { return FInner->size(); }
  int sync() override { return FInner->sync(); }
  int truncate(std::uint64_t length) override { return FInner->truncate(length); }
  bool is_at(const std::string& path) override { return FInner->is_at(path); }

 private:
  std::unique_ptr<platform::File> FInner;
  TLatch& FLatch;
};

// The staged copy is written slowly; everything else as the inner file
// system does it.
class TSlowCopyFileSystem final : public platform::FileSystem {
 public:
  TSlowCopyFileSystem(platform::FileSystem& inner, TLatch& latch) : FInner(inner), FLatch(latch) {}
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode,
                                       bool write_through, int& error) override {
    auto file = FInner.open(path, mode, write_through, error);
    if (!file || path != kStaged) return file;
    return std::make_unique<TSlowFile>(std::move(file), FLatch);
  }
  bool exists(const std::string& path) override { return FInner.exists(path); }
  int remove(const std::string& path) override { return FInner.remove(path); }
  int rename(const std::string& from, const std::string& to) override { return FInner.rename(from, to); }
  int sync_dir(const std::string& path) override { return FInner.sync_dir(path); }

 private:
  platform::FileSystem& FInner;
  TLatch& FLatch;
};

// The progress of the wait for the backup; the first one lets the copy go.
class TWaitingDialogs final : public TScriptedDialogs {
 public:
  explicit TWaitingDialogs(TLatch& latch) : FLatch(latch) {}
  void WaitingForBackup(std::uint64_t done, std::uint64_t total) override {
    waits.emplace_back(done, total);
    FLatch.Open();
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> waits;

 private:
  TLatch& FLatch;
};

class OpeningBackupTest : public LogicTest {
 protected:
  // A base with one folder, closed again, and its bytes.
  std::vector<std::uint8_t> MakeBase() {
    Open();
    Folder(Root(), "A");
    logix.reset();
    return fs.bytes(kBase);
  }
  static TInterfaceSettings WithBackup() { return {}; }
  TCopyBesideScope beside;
};

// The user reads while the copy is held up; the first change waits for
// it, with the progress, and reaches the base only once the backup holds
// the base as it was opened.
TEST_F(OpeningBackupTest, TheFirstChangeWaitsForTheCopy) {
  const std::vector<std::uint8_t> before = MakeBase();
  fs.bytes(kAlone) = {'o', 'l', 'd'};
  TLatch latch;
  TSlowCopyFileSystem slow(fs, latch);
  TWaitingDialogs waiting(latch);
  TGUILogix opened(kBase, "", false, waiting, {}, WithBackup(), slow);
  const TLatchOpener open_at_end{latch};  // a failure must not leave the copy waiting
  EXPECT_EQ(opened.GetFolderContents(opened.GetRootFolder(), kKindFolders)->Count(), 1);
  EXPECT_TRUE(waiting.waits.empty());
  EXPECT_EQ(fs.bytes(kAlone), (std::vector<std::uint8_t>{'o', 'l', 'd'}));

  opened.CreateFolder(opened.GetRootFolder(), W("B"));
  ASSERT_FALSE(waiting.waits.empty());
  EXPECT_EQ(waiting.waits.back(), std::make_pair(std::uint64_t{before.size()}, std::uint64_t{before.size()}));
  EXPECT_EQ(fs.bytes(kAlone), before);
  EXPECT_FALSE(fs.exists(kStaged));
  EXPECT_NE(fs.bytes(kBase), before);
  waiting.VerifyDone();
}

// Closing the base while the copy runs finishes it first, so the base is
// held until the backup is whole and every opening keeps its backup.
TEST_F(OpeningBackupTest, ClosingFinishesARunningCopy) {
  const std::vector<std::uint8_t> before = MakeBase();
  TLatch latch;
  TSlowCopyFileSystem slow(fs, latch);
  auto opened = std::make_unique<TGUILogix>(kBase, "", false, dialogs, TSettingsRec{}, WithBackup(), slow);
  EXPECT_FALSE(fs.exists(kAlone));
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    latch.Open();
  });
  opened.reset();
  later.join();
  EXPECT_EQ(fs.bytes(kAlone), before);
  EXPECT_FALSE(fs.exists(kStaged));
}

// A wrong password cancels the copy: the earlier backup stays as it was
// and no staged copy is left, whether the copy ran beside or at once.
TEST_F(OpeningBackupTest, AWrongPasswordCancelsTheCopy) {
  Open();
  logix->SetPassword("right");
  logix.reset();
  for (const std::uint64_t beside_from : {std::uint64_t{0}, std::uint64_t{1} << 40}) {
    SCOPED_TRACE(beside_from == 0 ? "beside" : "at once");
    CopyBesideOpeningFrom = beside_from;
    fs.bytes(kAlone) = {'o', 'l', 'd'};
    dialogs.ExpectPassword("wrong");
    dialogs.Expect("Пароль неверен");
    EXPECT_THROW(Open(WithBackup()), EAccessDenied);
    EXPECT_EQ(fs.bytes(kAlone), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(fs.exists(kStaged));
  }
}

// Where the file system has reflinks the copy is whole at once and no
// thread copies; where it has none the worker copies. Both are the base.
TEST_F(OpeningBackupTest, AReflinkOrACopyBeside) {
  const std::vector<std::uint8_t> before = MakeBase();
  for (const bool reflinks : {true, false}) {
    SCOPED_TRACE(reflinks ? "reflinks" : "no reflinks");
    fs.set_reflinks(reflinks);
    fs.remove(kAlone);
    TStagedBackup staged(fs, kAlone);
    ASSERT_EQ(staged.Take(kBase), TStagedBackup::kTaken);
    EXPECT_EQ(staged.Copying(), !reflinks);
    ASSERT_TRUE(staged.Publish());
    EXPECT_EQ(fs.bytes(kAlone), before);
  }
}

// The power goes off at each write of the copy and its publishing, and
// after the last: the base is untouched, and the backup's name holds the
// old backup or the whole new copy. A failed sync publishes nothing.
TEST_F(OpeningBackupTest, AKillAtAnyStepLeavesTheOldBackupOrTheNew) {
  std::vector<std::uint8_t> base(3 * (4 << 20) + 777);  // a few steps of the copy
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  bool reached_the_end = false;
  for (long n = 1; !reached_the_end; ++n) {
    for (std::uint64_t seed = 0; seed < 6; ++seed) {
      SCOPED_TRACE("write " + std::to_string(n) + ", seed " + std::to_string(seed));
      platform::MemoryFileSystem disk;
      disk.bytes(kBase) = base;
      disk.bytes(kAlone) = old;
      platform::FaultFileSystem faults(disk);
      faults.EnablePowerCut();
      faults.CrashAtWrite(n);
      {
        TStagedBackup staged(faults, kAlone);
        if (staged.Take(kBase) == TStagedBackup::kTaken) staged.Publish();
      }
      reached_the_end = !faults.crashed();
      faults.CutPower(seed);
      EXPECT_EQ(disk.bytes(kBase), base);
      const std::vector<std::uint8_t>& backup = disk.bytes(kAlone);
      EXPECT_TRUE(backup == old || backup == base) << backup.size() << " bytes";
      if (reached_the_end) {
        EXPECT_EQ(backup, base);
      }
    }
  }
  for (long n = 1; n <= 2; ++n) {
    SCOPED_TRACE("sync " + std::to_string(n) + " fails");
    platform::MemoryFileSystem disk;
    disk.bytes(kBase) = base;
    disk.bytes(kAlone) = old;
    platform::FaultFileSystem faults(disk);
    faults.FailSyncAt(n);
    TStagedBackup staged(faults, kAlone);
    ASSERT_EQ(staged.Take(kBase), TStagedBackup::kTaken);
    EXPECT_FALSE(staged.Publish());
    EXPECT_EQ(disk.bytes(kAlone), old);
  }
}

}  // namespace
}  // namespace pelinor::testing
