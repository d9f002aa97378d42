// pelinor-cli import BASE FOLDER, killed with SIGKILL at random moments while
// it brings a folder of 2,000 Markdown files into a fresh base: after every
// kill each note of the base is a whole note of the folder, in its folder,
// and the import run again to its end leaves every note exactly once.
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
#include "platform/cp1251.h"
#include "storage/integrity_check.h"

using namespace pelinor;

namespace {

constexpr int kFiles = 2000;
constexpr int kKills = 6;

// The folder of files and, for each, the line its note must give.
std::map<std::string, int> MakeSource(const std::string& dir) {
  std::map<std::string, int> expected;
  for (int i = 1; i <= kFiles; ++i) {
    const std::string sub = "part " + std::to_string(i % 4);
    std::filesystem::create_directories(dir + "/" + sub);
    const std::string name = "Заметка № " + std::to_string(i);
    const std::string text = "text of note " + std::to_string(i) + "\n" + std::string(static_cast<std::size_t>(i % 300), '.');
    char created[32];
    std::snprintf(created, sizeof created, "2024-%02d-%02dT10:%02d:00.000", 1 + i % 12, 1 + i % 28, i % 60);
    std::ofstream(dir + "/" + sub + "/n" + std::to_string(i) + ".md", std::ios::binary)
        << "---\ntitle: \"" << name << "\"\ncreated: " << created << "\n---\n" << text;
    ++expected[sub + "/" + platform::utf8_to_cp1251(name) + "/" + platform::utf8_to_cp1251(text)];
  }
  return expected;
}

// Every note below the import folder as "folder/name/text" (text with LF),
// counted; folders other than the four parts are told as a note of their own.
void Collect(TProjector& p, const TZIP& folder, const std::string& path, std::map<std::string, int>& notes) {
  const auto note_list = p.GetChildren(folder, false, kCellNote);
  for (const TZIP& z : note_list->GetZIPs()) {
    TObjectProperties props;
    p.GetProperties(z, props);
    std::uint8_t format = 0;
    std::string text;
    p.GetNoteText(z, format, text);
    std::string lf;
    for (char c : text) {
      if (c != '\r') lf += c;
    }
    ++notes[path + props.Name + "/" + lf];
  }
  const auto folder_list = p.GetChildren(folder, false, kCellFolder);
  for (const TZIP& z : folder_list->GetZIPs()) {
    TObjectProperties props;
    p.GetProperties(z, props);
    Collect(p, z, path + props.Name + "/", notes);
  }
}

std::map<std::string, int> NotesOf(const std::string& path, int& import_folders) {
  TProjector p(path, "", false);
  TZIP root;
  p.GetRootZIP(root);
  std::map<std::string, int> notes;
  const auto folders = p.GetChildren(root, false, kCellFolder);
  import_folders = folders->Count();
  for (const TZIP& z : folders->GetZIPs()) Collect(p, z, "", notes);
  return notes;
}

pid_t StartImport(const std::string& base, const std::string& source) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(PELINOR_CLI_PATH, PELINOR_CLI_PATH, "import", base.c_str(), source.c_str(), nullptr);
    _exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

}  // namespace

TEST(KilledImportTest, LeavesWholeNotesAndTheNextImportAddsOnlyWhatIsMissing) {
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_killed_import_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string source = (dir / "notes").string(), base = (dir / "base.esf").string();
  const std::map<std::string, int> expected = MakeSource(source);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFiles));
  { TProjector fresh(base, "", true); }

  // How long a whole run takes, on a copy, so the kills fall inside one.
  const std::string probe = (dir / "probe.esf").string();
  std::filesystem::copy_file(base, probe);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WEXITSTATUS(Wait(StartImport(probe, source))), 0);
  const auto whole_run = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  int folders = 0;
  ASSERT_EQ(NotesOf(probe, folders), expected);

  std::mt19937 rng(2500);
  int killed = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    const pid_t child = StartImport(base, source);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % std::max<long>(1, whole_run.count() / 2)));
    kill(child, SIGKILL);
    killed += WIFSIGNALED(Wait(child));
    // Opening repairs the interrupted change; then each note is whole.
    const auto notes = NotesOf(base, folders);
    EXPECT_LE(folders, 1) << "a second import folder";
    for (const auto& [line, count] : notes) {
      ASSERT_TRUE(expected.count(line)) << "a note that is not one of the files: " << line.substr(0, 120);
      ASSERT_EQ(count, 1) << "a note twice: " << line.substr(0, 120);
    }
    const IntegrityReport report = CheckEsfFile(base);
    ASSERT_TRUE(report.sound()) << (report.findings.empty() ? "" : report.findings.front());
  }
  EXPECT_GT(killed, 0) << "every run ended before it was killed";

  ASSERT_EQ(WEXITSTATUS(Wait(StartImport(base, source))), 0);
  EXPECT_EQ(NotesOf(base, folders), expected);
  EXPECT_EQ(folders, 1);
  std::filesystem::remove_all(dir);
}
