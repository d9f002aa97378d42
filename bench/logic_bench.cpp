// How a base of many notes behaves in use, in two shapes: "flat" (200
// folders under the root) and "nested" (1,000 folders, four levels deep).
// For each shape and size it times, as the best of several runs (wall time,
// and processor time where the machine may be busy with other work):
//   - opening through TGUILogix (backup, reminder list, deletion queue,
//     known topics) and the cost per note; the same without the backup, and
//     without the lists (the store alone), which gives each one's share;
//     closing again (the frees);
//   - the peak memory of a process that opens the base, against its size;
//   - sorting every note, squeezing the base and opening the squeezed base;
//   - the command-line tool's show, add-note, tree and check on the base
//     (when the tool is found beside this program or given with --cli).
// Every figure is printed beside its goal. Bases are built once and kept in
// DIR as logic_bench-SHAPE-N.base (the shape "large", chosen only by name,
// as large-N.base: 100 notes to a folder, 10,000 folders at a million
// notes); each run works on a copy.
// Usage: logic_bench [--cli PELINOR-CLI] [--shape flat|nested|large] [DIR [NOTES...]]
//        logic_bench --open BASE   (opens BASE once and prints its times; used for the memory figure)
//        logic_bench --spawn PROGRAM ARGS...  (runs it; prints ms, processor ms, peak MB, exit status)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_base.h"
#include "logic/gui_logix.h"
#include "platform/cp1251.h"

extern char** environ;

using namespace pelinor;
using bench::Clock;
using bench::MsSince;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3;  // each timing is the best of this many

// Processor time of this process so far (user and system), in ms: on a
// machine shared with other work it shows what the wall time hides.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Writes the benchmark's own earlier work (the copied base, the backups of
// earlier runs) to the disk first, so that a measured run does not wait
// for it behind its own syncs.
void SettleDisk() { sync(); }

double BestOf(int runs, const std::function<double()>& measure) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    SettleDisk();
    best = std::min(best, measure());
  }
  return best;
}

std::string W(const char* utf8) { return platform::utf8_to_cp1251(utf8); }

// Answers every question and says nothing.
class SilentDialogs : public TUserDialogs {
 public:
  TMsgAnswer MessageBox(const std::string& title, const std::string& text, TMsgIcon,
                        TMsgButtons) override {
    std::fprintf(stderr, "message: %s / %s\n", platform::cp1251_to_utf8(title).c_str(),
                 platform::cp1251_to_utf8(text).c_str());
    return TMsgAnswer::Yes;
  }
  TMsgAnswer PathMessageBox(const std::string& title, const std::string& text, const std::string&,
                            TMsgIcon icon, TMsgButtons buttons) override {
    return MessageBox(title, text, icon, buttons);
  }
  std::string AskPassword() override { return {}; }
  bool ConfirmCreate(const std::string&) override { return true; }
  void DamagedData(const std::string&, const std::string&) override {}
};

std::string NoteName(int i) { return W("Заметка ") + std::to_string(i); }

// About 300 bytes of Cyrillic text in code page 1251, varied per note.
std::string NoteText(int i) {
  static const std::string line = W("Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n");
  std::string text = std::to_string(i) + " ";
  while (text.size() < 300) text += line;
  text.resize(300);
  return text;
}

// A shape of base: its folders, Cyrillic names and texts, notes written in
// changes of 500 (which only makes building faster).
struct TShape {
  std::string name;
  bench::TBaseShape base;
  bool large = false;  // the shared large base, its shape set by its size

  bench::TBaseShape Sized(int notes) const { return large ? bench::LargeShape(notes) : base; }
};

// "A\B\C" in UTF-8, as the command-line tool takes it.
std::string FolderPath(const bench::TBaseShape& base, int folder) {
  std::string path;
  for (int f = folder; f >= 0; f = base.Parent(f)) {
    path = platform::cp1251_to_utf8(base.FolderName(f)) + (path.empty() ? "" : "\\" + path);
  }
  return path;
}

TShape CyrillicShape(const std::string& name, std::vector<int> parents,
                     std::function<std::string(int)> folder_name) {
  TShape s{name, {}};
  s.base.parents = std::move(parents);
  s.base.notes_per_change = 500;
  s.base.folder_name = std::move(folder_name);
  s.base.note_name = NoteName;
  s.base.note_text = NoteText;
  s.base.topic_prefix = W("Тема ");
  s.base.participants = W("Анна, Борис");
  return s;
}

TShape FlatShape() {
  return CyrillicShape("flat", std::vector<int>(200, -1),
                       [](int f) { return W("Папка ") + std::to_string(f); });
}

// Levels of 10, 40, 150 and 800 folders; a folder's parent is taken round
// robin from the level above.
TShape NestedShape() {
  static constexpr int kLevels[] = {10, 40, 150, 800};
  std::vector<int> parents;
  std::vector<std::string> names;
  int above_begin = -1, above_count = 0;
  for (int level = 0; level < 4; ++level) {
    const int begin = static_cast<int>(parents.size());
    for (int j = 0; j < kLevels[level]; ++j) {
      parents.push_back(above_begin < 0 ? -1 : above_begin + j % above_count);
      names.push_back(W("Папка ") + std::to_string(level + 1) + "." + std::to_string(j));
    }
    above_begin = begin;
    above_count = kLevels[level];
  }
  return CyrillicShape("nested", std::move(parents), [names](int f) { return names[f]; });
}

// Runs a program, its output thrown away; wall time and peak memory.
struct TRun {
  double ms = 0;
  double cpu_ms = 0;  // user and system time
  double peak_mb = 0;
  int status = -1;
};

TRun SpawnDirectly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  TRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ms = MsSince(start);
    run.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    run.peak_mb = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// A child's peak memory as the kernel reports it counts the memory of the
// process that started it, so the program is started by a fresh small
// copy of this one (--spawn), which reports the figures on its output.
TRun Spawn(const std::string& self, const std::vector<std::string>& args) {
  std::string command = "'" + self + "' --spawn";
  for (const std::string& a : args) command += " '" + a + "'";
  TRun run;
  if (FILE* out = popen(command.c_str(), "r")) {
    if (std::fscanf(out, "%lf %lf %lf %d", &run.ms, &run.cpu_ms, &run.peak_mb, &run.status) != 4) run.status = -1;
    pclose(out);
  }
  return run;
}

int SpawnAndReport(const std::vector<std::string>& args) {
  const TRun run = SpawnDirectly(args);
  std::printf("%.3f %.3f %.3f %d\n", run.ms, run.cpu_ms, run.peak_mb, run.status);
  return 0;
}

TRun BestRun(const std::string& self, const std::vector<std::string>& args) {
  TRun best{1e300, 1e300, 0, 0};
  for (int i = 0; i < kRuns; ++i) {
    SettleDisk();
    const TRun run = Spawn(self, args);
    if (run.status != 0) {
      std::fprintf(stderr, "%s %s: exit status %d\n", args[0].c_str(), args[1].c_str(), run.status);
    }
    best.ms = std::min(best.ms, run.ms);
    best.cpu_ms = std::min(best.cpu_ms, run.cpu_ms);
    best.peak_mb = std::max(best.peak_mb, run.peak_mb);
    best.status = std::max(best.status, run.status);
  }
  return best;
}

// The best clock and processor times of a step over kRuns runs.
struct TTime {
  double ms = 1e300, cpu_ms = 1e300;
  void Keep(double run_ms, double run_cpu_ms) {
    ms = std::min(ms, run_ms);
    cpu_ms = std::min(cpu_ms, run_cpu_ms);
  }
};

struct TTimes {
  TTime open, close;
};

// Opens the base through TGUILogix kRuns times, with or without the
// backup at opening and the lists of every note, and closes it again (the
// frees of everything the opening built).
TTimes TimeOpening(const std::string& path, TUserDialogs& dialogs, bool backup, TOpenLists lists) {
  TInterfaceSettings options;
  options.BackupAtOpen = backup;
  TTimes times;
  for (int i = 0; i < kRuns; ++i) {
    SettleDisk();
    auto start = Clock::now();
    double cpu_start = CpuMs();
    auto logix = std::make_unique<TGUILogix>(path, "", false, dialogs, TSettingsRec{}, options,
                                             platform::posix_file_system(), lists);
    times.open.Keep(MsSince(start), CpuMs() - cpu_start);
    start = Clock::now();
    cpu_start = CpuMs();
    logix.reset();
    times.close.Keep(MsSince(start), CpuMs() - cpu_start);
  }
  return times;
}

struct TFigures {
  std::string shape;
  int notes = 0;
  double file_mb = 0;
  double open_ms = 0, open_cpu_ms = 0, open_peak_mb = 0, sort_ms = 0;
  TTime close, no_backup, store_only;
  double squeeze_ms = 0, squeeze_cpu_ms = 0, reopen_ms = 0;
  TRun show, add_note, tree, check;
  int reminders = 0, queue = 0, topics = 0;
};

TFigures Measure(const std::string& self, const std::string& cli, const std::string& dir,
                 const TShape& shape, int notes) {
  const bench::TBaseShape base = shape.Sized(notes);
  const std::string pristine =
      shape.large ? bench::KeptLargeBase(dir, notes)
                  : dir + "/logic_bench-" + shape.name + "-" + std::to_string(notes) + ".base";
  if (!fs::exists(pristine)) {
    bench::BuildBase(pristine + ".part", notes, shape.base);
    fs::rename(pristine + ".part", pristine);
  }
  const std::string path = dir + "/logic_bench.esf";
  bench::RemoveBase(dir, "logic_bench.esf");
  fs::copy_file(pristine, path);

  TFigures f;
  f.shape = shape.name;
  f.notes = notes;
  f.file_mb = fs::file_size(path) / 1048576.0;
  SilentDialogs dialogs;
  const TTimes with_backup = TimeOpening(path, dialogs, true, TOpenLists::Build);
  f.open_ms = with_backup.open.ms;
  f.open_cpu_ms = with_backup.open.cpu_ms;
  f.close = with_backup.close;
  f.no_backup = TimeOpening(path, dialogs, false, TOpenLists::Build).open;
  f.store_only = TimeOpening(path, dialogs, false, TOpenLists::Skip).open;
  f.open_peak_mb = Spawn(self, {self, "--open", path}).peak_mb;
  {
    TGUILogix logix(path, "", false, dialogs);
    f.reminders = logix.ReminderList().Count();
    f.queue = logix.DeletionQueue().Count();
    f.topics = static_cast<int>(logix.KnownTopics().size());
    auto all = logix.Projector()->GetChildren(logix.GetRootFolder(), true, kKindNotes);
    const auto start = Clock::now();
    logix.SortNoteList(*all, kSortNameTopic, false, false);
    f.sort_ms = MsSince(start);
  }

  if (!cli.empty()) {
    // The last note, in the deepest folder of the shape.
    const int last_folder = base.FolderOf(notes - 1);
    const std::string folder_path = FolderPath(base, last_folder);
    const std::string note_path =
        folder_path + "\\" + platform::cp1251_to_utf8(base.NoteName(notes - 1));
    f.show = BestRun(self, {cli, "show", path, note_path});
    f.add_note = BestRun(self, {cli, "add-note", path, folder_path, "--name", "bench",
                          "--text", "added by the benchmark"});
    f.tree = BestRun(self, {cli, "tree", path});
    f.check = BestRun(self, {cli, "check", path});
  }

  SettleDisk();
  auto start = Clock::now();
  const double cpu_start = CpuMs();
  SqueezeBase(path, "", dialogs);
  f.squeeze_ms = MsSince(start);
  f.squeeze_cpu_ms = CpuMs() - cpu_start;
  f.reopen_ms = BestOf(kRuns, [&] {
    const auto start = Clock::now();
    TGUILogix logix(path, "", false, dialogs);
    return MsSince(start);
  });
  bench::RemoveBase(dir, "logic_bench.esf");
  return f;
}

void PrintRow(const char* what, const char* goal, const std::vector<TFigures>& all,
              const std::function<double(const TFigures&)>& value, const char* format = "%10.1f") {
  std::printf("%-34s %-14s", what, goal);
  for (const TFigures& f : all) {
    char cell[32];
    std::snprintf(cell, sizeof cell, format, value(f));
    std::printf(" %11s", cell);
  }
  std::printf("\n");
}

void Report(const std::vector<TFigures>& all, bool with_cli) {
  std::printf("\n%-34s %-14s", "figure", "goal");
  for (const TFigures& f : all) {
    char head[32];
    std::snprintf(head, sizeof head, "%s %dk", f.shape.c_str(), f.notes / 1000);
    std::printf(" %11s", head);
  }
  std::printf("\n");
  // The per-note cost of each size against the smallest size of its shape.
  auto growth = [&](const TFigures& f) {
    for (const TFigures& g : all) {
      if (g.shape == f.shape) return (f.open_ms / f.notes) / (g.open_ms / g.notes);
    }
    return 1.0;
  };
  PrintRow("file size, MB", "", all, [](const TFigures& f) { return f.file_mb; });
  PrintRow("open with backup, ms", "<= 1000", all, [](const TFigures& f) { return f.open_ms; });
  PrintRow("  processor time, ms", "", all, [](const TFigures& f) { return f.open_cpu_ms; });
  PrintRow("  without the backup, ms", "", all, [](const TFigures& f) { return f.no_backup.ms; });
  PrintRow("    processor time, ms", "", all, [](const TFigures& f) { return f.no_backup.cpu_ms; });
  PrintRow("  the backup's share", "", all,
           [](const TFigures& f) { return 100 * (1 - f.no_backup.ms / f.open_ms); }, "%9.0f%%");
  PrintRow("  the store alone (no lists), ms", "", all, [](const TFigures& f) { return f.store_only.ms; });
  PrintRow("    processor time, ms", "", all, [](const TFigures& f) { return f.store_only.cpu_ms; });
  PrintRow("close (frees), ms", "", all, [](const TFigures& f) { return f.close.ms; });
  PrintRow("  processor time, ms", "", all, [](const TFigures& f) { return f.close.cpu_ms; });
  PrintRow("open, us per note", "", all, [](const TFigures& f) { return f.open_ms * 1000 / f.notes; });
  PrintRow("open per note vs smallest size", "<= 1.2x", all, growth, "%9.2fx");
  PrintRow("peak memory of an opening, MB", "", all, [](const TFigures& f) { return f.open_peak_mb; });
  PrintRow("  against the file size", "<= 1.5x", all,
           [](const TFigures& f) { return f.open_peak_mb / f.file_mb; }, "%9.2fx");
  PrintRow("sort all notes, ms", "", all, [](const TFigures& f) { return f.sort_ms; });
  PrintRow("squeeze, ms", "<= 5000", all, [](const TFigures& f) { return f.squeeze_ms; });
  PrintRow("  processor time, ms", "", all, [](const TFigures& f) { return f.squeeze_cpu_ms; });
  PrintRow("open the squeezed base, ms", "<= 1000", all, [](const TFigures& f) { return f.reopen_ms; });
  if (with_cli) {
    PrintRow("cli show, ms", "<= 200", all, [](const TFigures& f) { return f.show.ms; });
    PrintRow("  processor time, ms", "", all, [](const TFigures& f) { return f.show.cpu_ms; });
    PrintRow("cli add-note, ms", "<= 200", all, [](const TFigures& f) { return f.add_note.ms; });
    PrintRow("  processor time, ms", "", all, [](const TFigures& f) { return f.add_note.cpu_ms; });
    PrintRow("cli tree, ms", "<= 1000", all, [](const TFigures& f) { return f.tree.ms; });
    PrintRow("  processor time, ms", "", all, [](const TFigures& f) { return f.tree.cpu_ms; });
    PrintRow("cli check, ms", "<= 3000", all, [](const TFigures& f) { return f.check.ms; });
    PrintRow("  processor time, ms", "", all, [](const TFigures& f) { return f.check.cpu_ms; });
    PrintRow("cli check, peak MB", "<= 200", all, [](const TFigures& f) { return f.check.peak_mb; });
  }
  PrintRow("reminders found at opening", "", all, [](const TFigures& f) { return f.reminders; }, "%.0f");
  PrintRow("deletion queue", "", all, [](const TFigures& f) { return f.queue; }, "%.0f");
  PrintRow("known topics", "", all, [](const TFigures& f) { return f.topics; }, "%.0f");
  std::printf("(times are the best of %d runs; processor time is user and system time, which\n"
              " other work on the machine does not inflate as it does wall time; peak memory\n"
              " is the resident set of a process that opens the base, the file's mapped pages\n"
              " included)\n", kRuns);
}

// Processor time of the calling thread so far, in ms: without the copy
// that a backup thread makes beside it.
double ThreadCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Prints how long the opening took until the window could ask its first
// question: the clock and the processor time of the opening thread.
int OpenOnce(const std::string& path) {
  SilentDialogs dialogs;
  const auto start = Clock::now();
  const double cpu_start = ThreadCpuMs();
  TGUILogix logix(path, "", false, dialogs);
  std::printf("opened in %.0f ms, %.0f ms processor time of the opening thread\n", MsSince(start),
              ThreadCpuMs() - cpu_start);
  std::fflush(stdout);
  return logix.KnownTopics().empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--open") return OpenOnce(args[1]);
  if (!args.empty() && args[0] == "--spawn") return SpawnAndReport({args.begin() + 1, args.end()});
  const std::string self = fs::canonical("/proc/self/exe").string();
  std::string cli = (fs::path(self).parent_path().parent_path() / "tools" / "pelinor-cli").string();
  std::vector<TShape> shapes{FlatShape(), NestedShape(), TShape{"large", {}, true}};
  if (std::find(args.begin(), args.end(), "--shape") == args.end()) shapes.pop_back();
  while (!args.empty() && args[0].rfind("--", 0) == 0 && args.size() >= 2) {
    if (args[0] == "--cli") cli = args[1];
    if (args[0] == "--shape") {
      std::erase_if(shapes, [&](const TShape& s) { return s.name != args[1]; });
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  if (!fs::exists(cli)) cli.clear();
  const std::string dir = !args.empty() ? args[0] : fs::temp_directory_path().string();
  std::vector<int> sizes;
  for (std::size_t i = 1; i < args.size(); ++i) sizes.push_back(std::atoi(args[i].c_str()));
  if (sizes.empty()) sizes = {10000, 100000};

  std::vector<TFigures> all;
  for (const TShape& shape : shapes) {
    for (int notes : sizes) {
      all.push_back(Measure(self, cli, dir, shape, notes));
      std::fprintf(stderr, "measured %s %d\n", shape.name.c_str(), notes);
    }
  }
  Report(all, !cli.empty());
  return 0;
}
