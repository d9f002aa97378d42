// A child process saves notes in a loop, or changes the protection of a base
// again and again, and is killed with SIGKILL at random moments; after every
// kill the base opens, is sound, and holds every note whose save had
// returned, or every object it held, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <map>
#include <thread>

#include "describe_base.h"
#include "logic/base_protection.h"
#include "objectstore/projector.h"
#include "objectstore/sealed_testing.h"
#include "storage/integrity_check.h"

using namespace pelinor;
using pelinor::testing::OpenTestProjector;
using pelinor::testing::TSealing;

namespace {

std::string NoteText(int i) { return "note " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 700), 'x'); }

// The child: saves note after note, and after each returned save tells the
// parent its number through the pipe. The notes go into folders of 1,000
// (a folder holds at most 4,681 objects).
[[noreturn]] void SaveForever(TSealing sealing, const std::string& path, int first, int pipe_out) {
  try {
    auto p = OpenTestProjector(sealing, path, platform::posix_file_system());
    TZIP root;
    p->GetRootZIP(root);
    TZIP folder;
    for (int i = first;; ++i) {
      if (i == first || i % 1000 == 0) p->CreateFolder(root, "f" + std::to_string(i), folder);
      TZIP note;
      p->CreateNote(folder, _NoZIP, "n" + std::to_string(i), note);
      p->SetNoteText(note, 1, NoteText(i));
      if (!p->ErrorText().empty()) _exit(3);
      if (write(pipe_out, &i, sizeof i) != sizeof i) _exit(4);
    }
  } catch (...) {
    _exit(5);
  }
}

class KillTest : public ::testing::TestWithParam<TSealing> {};

INSTANTIATE_TEST_SUITE_P(Bases, KillTest, ::testing::Values(TSealing::Plain, TSealing::Encrypted),
                         [](const auto& info) { return pelinor::testing::SealingName(info.param); });

}  // namespace

TEST_P(KillTest, KilledWhileSavingLosesNoReturnedSave) {
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_kill_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "base.esf").string();
  std::mt19937 rng(7);
  int saved = -1;  // the highest note whose save returned
  for (int round = 0; round < 8; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveForever(GetParam(), path, saved + 1, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 150));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int n = 0;
    while (read(fds[0], &n, sizeof n) == sizeof n) saved = std::max(saved, n);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

    // Reopening repairs an interrupted change; then every returned save is there.
    {
      auto opened = OpenTestProjector(GetParam(), path, platform::posix_file_system());
      TProjector& p = *opened;
      TZIP root;
      p.GetRootZIP(root);
      auto notes = p.GetChildren(root, true, kCellNote);
      std::map<std::string, std::string> found;
      for (int i = 0; i < notes->Count(); ++i) {
        TZIP z;
        notes->GetItem(i, z);
        std::string name, name2, text;
        std::uint8_t format = 0;
        p.GetNames(z, name, name2);
        p.GetNoteText(z, format, text);
        found[name] = text;
      }
      for (int i = 0; i <= saved; ++i) {
        auto it = found.find("n" + std::to_string(i));
        ASSERT_TRUE(it != found.end()) << "note " << i << " lost in round " << round;
        EXPECT_EQ(it->second, NoteText(i));
      }
    }
    IntegrityReport report = CheckEsfFile(path);
    for (const auto& f : report.findings) ADD_FAILURE() << f;
    ASSERT_TRUE(report.sound()) << "round " << round;
  }
  EXPECT_GT(saved, 8);
  std::filesystem::remove_all(dir);
}

namespace {

// The protections the child goes through in turn from a plain base (step
// -1): encrypted, plain, encrypted anew, plain again...
TNewProtection Step(int i) {
  TNewProtection p;
  if (i < 0 || i % 2 == 1) return p;
  p.Kind = TProtection::Encrypted;
  const auto variant = static_cast<std::uint8_t>((i / 2) % 2);
  p.Key = pelinor::testing::TestKey(variant);
  p.Header = pelinor::testing::TestHeader(p.Key, variant);
  return p;
}

// The child: changes the protection of the base in turn, and after each
// change that returned tells the parent its number through the pipe.
[[noreturn]] void ConvertForever(const std::string& path, int first, int pipe_out) {
  try {
    for (int i = first;; ++i) {
      const std::shared_ptr<const TSealKey> key = Step(i - 1).Key;
      if (ChangeProtection(platform::posix_file_system(), path, key, Step(i)) != TFreshResult::Done) _exit(3);
      if (write(pipe_out, &i, sizeof i) != sizeof i) _exit(4);
    }
  } catch (...) {
    _exit(5);
  }
}

// The base opened with the key that fits it, if any; and which step's.
std::unique_ptr<TProjector> OpenAnyKind(const std::string& path, int& encrypted_with) {
  std::unique_ptr<TCellStore> store = OpenBaseFile(path, false, platform::posix_file_system());
  encrypted_with = -1;
  if (const auto header = ReadSealHeader(*store)) {
    for (std::uint8_t variant : {0, 1}) {
      auto key = pelinor::testing::TestKey(variant);
      if (!KeyFitsHeader(*header, *key)) continue;
      encrypted_with = variant;
      store = std::make_unique<TSealedCellStore>(std::move(store), key);
      break;
    }
  }
  return std::make_unique<TProjector>(std::move(store), path);
}

}  // namespace

TEST(ProtectionKillTest, KilledWhileChangingTheProtectionLeavesTheOldBaseOrTheNew) {
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_kill_protect_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "base.esf").string();
  std::string everything;
  {
    TProjector p(path, "user", true);
    TZIP root, folder, note;
    p.GetRootZIP(root);
    for (int f = 0; f < 20; ++f) {
      p.CreateFolder(root, "f" + std::to_string(f), folder);
      for (int i = 0; i < 50; ++i) {
        p.CreateNote(folder, _NoZIP, "n" + std::to_string(i), note);
        p.SetNoteText(note, 1, NoteText(f * 50 + i));
      }
    }
    everything = pelinor::testing::Everything(p);
  }
  // How long one change takes, on a copy, so the kills fall inside the
  // first, second or third change of a run.
  const std::string probe = (dir / "probe.esf").string();
  std::filesystem::copy_file(path, probe);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(ChangeProtection(platform::posix_file_system(), probe, nullptr, Step(0)), TFreshResult::Done);
  const long one_change =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 rng(24);
  int done = -1;  // the last change that returned
  int killed = 0;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      ConvertForever(path, done + 1, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + rng() % (3 * one_change + 1)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int n = 0;
    while (read(fds[0], &n, sizeof n) == sizeof n) done = std::max(done, n);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    ++killed;

    // The name holds the base as the last returned change left it, or as
    // the change in flight was making it: nothing else, and whole.
    int encrypted_with = -1;
    {
      auto p = OpenAnyKind(path, encrypted_with);
      ASSERT_EQ(p->ErrorText(), "");
      EXPECT_EQ(pelinor::testing::Everything(*p), everything);
    }
    const TNewProtection last = Step(done), in_flight = Step(done + 1);
    const auto kind = [](const TNewProtection& p) {
      return p.Kind == TProtection::Encrypted ? (KeyFitsHeader(p.Header, *pelinor::testing::TestKey(0)) ? 0 : 1) : -1;
    };
    if (encrypted_with != kind(last)) {
      EXPECT_EQ(encrypted_with, kind(in_flight));
      ++done;  // the change in flight had taken the name
    }
    const IntegrityReport report = CheckEsfFile(path);
    for (const auto& f : report.findings) ADD_FAILURE() << f;
    ASSERT_TRUE(report.sound());
  }
  EXPECT_GT(done, 0) << "no change completed between the kills";
  EXPECT_EQ(killed, 10);
  std::filesystem::remove_all(dir);
}
