// pelinor-cli sync BASE OTHER --add-new, killed with SIGKILL at random
// moments while it brings 2,000 notes into a fresh base (both plain, or both
// encrypted): after every kill
// each note of the base is a whole note of OTHER, and the sync run again to
// its end leaves every note of OTHER exactly once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "objectstore/projector.h"
#include "objectstore/sealed_testing.h"
#include "platform/cp1251.h"
#include "storage/integrity_check.h"

using namespace pelinor;
using pelinor::testing::OpenTestProjector;
using pelinor::testing::TSealing;

namespace {

constexpr int kNotes = 2000;
constexpr int kKills = 6;

// Everything the sync writes of a note, as one comparable line.
std::string Describe(TProjector& p, const TZIP& z) {
  TObjectProperties props;
  p.GetProperties(z, props);
  std::uint8_t format = 0;
  std::string text;
  p.GetNoteText(z, format, text);
  char times[160];
  std::snprintf(times, sizeof times, " %a %a %a %a %a %d", props.Created, props.Modified, props.Buried,
                props.Reminder, props.Expiry, props.Category);
  return props.Name + "/" + props.Topic + "/" + props.Participants + "/" + text + times;
}

// Every note of the base below the root, counted by its line.
std::map<std::string, int> NotesOf(TSealing sealing, const std::string& path) {
  auto opened = OpenTestProjector(sealing, path, platform::posix_file_system(), "");
  TProjector& p = *opened;
  TZIP root;
  p.GetRootZIP(root);
  std::map<std::string, int> notes;
  const auto list = p.GetChildren(root, true, kCellNote);
  for (const TZIP& z : list->GetZIPs()) ++notes[Describe(p, z)];
  return notes;
}

void MakeOther(TSealing sealing, const std::string& path) {
  auto opened = OpenTestProjector(sealing, path, platform::posix_file_system(), "");
  TProjector& p = *opened;
  TZIP root;
  p.GetRootZIP(root);
  for (int i = 1; i <= kNotes; ++i) {
    p.BeginTransaction();
    TZIP z;
    p.CreateNote(root, _NoZIP, platform::utf8_to_cp1251("Заметка № " + std::to_string(i) + ": узнать"), z);
    p.SetTopic(z, platform::utf8_to_cp1251("тема ") + std::to_string(i % 17), "people");
    p.SetSchedule(z, {.Reminder = i % 7 ? 0 : 45900.0 + i,
                      .Expiry = i % 5 ? 0 : 46000.0 + i,
                      .Category = static_cast<std::uint8_t>(1 + i % 3)});
    p.SetNoteText(z, 1, "text of note " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), '.'));
    p.SetTimes(z, 45000.0 + i / 1000.0, 45500.0 + i / 100.0, 0);
    p.CommitTransaction();
  }
}

// Starts the sync (with the password of encrypted bases in password_file,
// or none); returns the child's pid.
pid_t StartSync(const std::string& base, const std::string& other, const std::string& password_file) {
  std::vector<std::string> args{PELINOR_CLI_PATH, "sync", base, other, "--add-new"};
  if (!password_file.empty()) {
    for (const char* option : {"--password-file", "--other-password-file"}) {
      args.push_back(option);
      args.push_back(password_file);
    }
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(PELINOR_CLI_PATH, argv.data());
    _exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

class KilledSyncTest : public ::testing::TestWithParam<TSealing> {};

INSTANTIATE_TEST_SUITE_P(Bases, KilledSyncTest, ::testing::Values(TSealing::Plain, TSealing::Encrypted),
                         [](const auto& info) { return pelinor::testing::SealingName(info.param); });

}  // namespace

TEST_P(KilledSyncTest, LeavesWholeNotesAndTheNextSyncCompletesWithoutDoubles) {
  const TSealing sealing = GetParam();
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_killed_sync_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string other = (dir / "other.esf").string(), base = (dir / "base.esf").string();
  std::string password_file;
  if (sealing == TSealing::Encrypted) {
    password_file = (dir / "pw").string();
    std::ofstream(password_file) << pelinor::testing::kTestPassword << "\n";
  }
  MakeOther(sealing, other);
  const std::map<std::string, int> expected = NotesOf(sealing, other);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kNotes));
  OpenTestProjector(sealing, base, platform::posix_file_system(), "");

  // How long a whole run takes, on a copy, so the kills fall inside one.
  const std::string probe = (dir / "probe.esf").string();
  std::filesystem::copy_file(base, probe);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WEXITSTATUS(Wait(StartSync(probe, other, password_file))), 0);
  const auto whole_run = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(NotesOf(sealing, probe), expected);

  std::mt19937 rng(2000);
  int killed = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    const pid_t child = StartSync(base, other, password_file);
    // Later runs have fewer notes left to add: the kills come earlier.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + rng() % std::max<long>(1, whole_run.count() / 2)));
    kill(child, SIGKILL);
    killed += WIFSIGNALED(Wait(child));
    // Opening repairs the interrupted change; then each note is whole.
    const auto notes = NotesOf(sealing, base);
    for (const auto& [line, count] : notes) {
      ASSERT_TRUE(expected.count(line)) << "a note that is not one of OTHER's: " << line.substr(0, 120);
      ASSERT_EQ(count, 1) << "a note twice: " << line.substr(0, 120);
    }
    const IntegrityReport report = CheckEsfFile(base);
    ASSERT_TRUE(report.sound()) << (report.findings.empty() ? "" : report.findings.front());
  }
  EXPECT_GT(killed, 0) << "every run ended before it was killed";

  ASSERT_EQ(WEXITSTATUS(Wait(StartSync(base, other, password_file))), 0);
  EXPECT_EQ(NotesOf(sealing, base), expected);
  std::filesystem::remove_all(dir);
}
