// Opening a base through TGUILogix (backup, reminder list, deletion queue,
// known topics), sorting all its notes and squeezing it, for bases of 1,000
// and 10,000 notes in 200 folders; prints milliseconds for each step and
// the cost per note, so the growth with the size of the base is visible.
// Usage: logic_bench [DIR [NOTES...]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_base.h"
#include "logic/gui_logix.h"

using namespace pelinor;
using bench::Clock;
using bench::MsSince;

namespace {

constexpr int kFolders = 200;

// Answers every question and says nothing.
class SilentDialogs : public TUserDialogs {
 public:
  TMsgAnswer MessageBox(const std::string& title, const std::string& text, TMsgIcon,
                        TMsgButtons) override {
    std::fprintf(stderr, "message: %s / %s\n", title.c_str(), text.c_str());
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

struct Figures {
  double open_ms, sort_ms, squeeze_ms, reopen_ms;
  int reminders, queue, topics;
};

Figures Measure(const std::string& dir, int notes) {
  const std::string path = dir + "/logic_bench.esf";
  bench::BuildBase(path, notes, bench::TBaseShape{.folders = kFolders});
  SilentDialogs dialogs;
  Figures f{};
  // Opening is timed three times and the best kept: a single opening of a
  // few milliseconds is at the mercy of whatever else the machine does.
  f.open_ms = 1e300;
  for (int i = 0; i < 2; ++i) {
    auto start = Clock::now();
    TGUILogix logix(path, "", false, dialogs);
    f.open_ms = std::min(f.open_ms, MsSince(start));
  }
  {
    auto start = Clock::now();
    TGUILogix logix(path, "", false, dialogs);
    f.open_ms = std::min(f.open_ms, MsSince(start));
    f.reminders = logix.ReminderList().Count();
    f.queue = logix.DeletionQueue().Count();
    f.topics = static_cast<int>(logix.KnownTopics().size());

    TZIP root = logix.GetRootFolder();
    auto all = logix.Projector()->GetChildren(root, true, kKindNotes);
    start = Clock::now();
    logix.SortNoteList(*all, kSortNameTopic, false, false);
    f.sort_ms = MsSince(start);
  }
  auto start = Clock::now();
  SqueezeBase(path, "", dialogs);
  f.squeeze_ms = MsSince(start);
  start = Clock::now();
  { TGUILogix logix(path, "", false, dialogs); }
  f.reopen_ms = MsSince(start);

  bench::RemoveBase(dir, "logic_bench.esf");
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  std::printf("%8s %10s %10s %10s %10s %10s %9s %7s %7s\n", "notes", "open ms", "us/note",
              "sort ms", "squeeze ms", "us/note", "reopen ms", "remind", "queue");
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000};
  double first_open = 0, first_squeeze = 0;
  for (int notes : sizes) {
    const Figures f = Measure(dir, notes);
    const double open_per = f.open_ms * 1000 / notes;
    const double squeeze_per = f.squeeze_ms * 1000 / notes;
    std::printf("%8d %10.1f %10.1f %10.1f %10.1f %10.1f %9.1f %7d %7d\n", notes, f.open_ms,
                open_per, f.sort_ms, f.squeeze_ms, squeeze_per, f.reopen_ms, f.reminders,
                f.queue);
    if (notes == sizes.front()) {
      first_open = open_per;
      first_squeeze = squeeze_per;
    } else {
      std::printf("growth of the cost per note from %d to %d notes: open %.2fx, squeeze %.2fx"
                  " (target at most 1.5x)\n",
                  sizes.front(), notes, open_per / first_open, squeeze_per / first_squeeze);
    }
  }
  return 0;
}
