// A child process saves notes in a loop and is killed with SIGKILL at
// random moments; after every kill the base opens, is sound, and holds every
// note whose save had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <map>
#include <thread>

#include "objectstore/projector.h"
#include "storage/integrity_check.h"

using namespace pelinor;

namespace {

std::string NoteText(int i) { return "note " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 700), 'x'); }

// The child: saves note after note, and after each returned save tells the
// parent its number through the pipe. The notes go into folders of 1,000
// (a folder holds at most 4,681 objects).
[[noreturn]] void SaveForever(const std::string& path, int first, int pipe_out) {
  try {
    TProjector p(path, "user", true);
    TZIP root;
    p.GetRootZIP(root);
    TZIP folder;
    for (int i = first;; ++i) {
      if (i == first || i % 1000 == 0) p.CreateFolder(root, "f" + std::to_string(i), folder);
      TZIP note;
      p.CreateNote(folder, _NoZIP, "n" + std::to_string(i), note);
      p.SetNoteText(note, 1, NoteText(i));
      if (!p.ErrorText().empty()) _exit(3);
      if (write(pipe_out, &i, sizeof i) != sizeof i) _exit(4);
    }
  } catch (...) {
    _exit(5);
  }
}

}  // namespace

TEST(KillTest, KilledWhileSavingLosesNoReturnedSave) {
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
      SaveForever(path, saved + 1, fds[1]);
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
      TProjector p(path, "user", false);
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
