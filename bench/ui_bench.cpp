// The main window's paths on a large base, offscreen: bases of 10,000 and
// 100,000 notes in 2,000 folders nested up to 5 deep (8 topics, 20% with a
// reminder, 10% with an expiry, 10% buried), one folder holding a tenth of
// the notes (at most 4,600, what one section of a folder's list held). Prints, for each size, the time and cost per note of opening
// through the window (every start-up question answered No), scanning the
// tree, showing the big folder by each sort key, a search for everything and
// for nothing, saving one edited note, burying one; and the peak memory.
// Then one folder of 4,600 notes and one of 100,000 (each the only notes of
// its base, in the same mix): showing it by each sort key, adding a note to
// it through the window, saving an edited one and burying one.
// With --large the sizes are copies of the large bases kept in DIR (100
// notes to a folder, 10,000 folders at a million notes, one of 4,600), built
// there once; the window then also steps to the next and previous note,
// takes one into the pocket, changes the list's sort order and switches
// between list and tree. Times are of the clock and of the processor.
// Usage: ui_bench [--large] [DIR [NOTES...] [--folders [NOTES...]]]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_base.h"
#include "logic/backup_files.h"
#include "logic/gui_logix.h"
#include "logic/note_search.h"
#include "logic/transfer_dialogs.h"
#include "ui/main_window/commands.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/views/list_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/views/tree_frame.h"
#include "ui/views/tree_model.h"
#include "ui/desktop/settings_store.h"
#include "ui/dialogs/window_dialogs.h"

using namespace pelinor;
using bench::Clock;
using bench::MsSince;

namespace {

constexpr int kFolders = 2000;
constexpr int kChildrenPerFolder = 5;  // 5 + 25 + 125 + 625 + 1220: five levels
// A folder's content list is one section of at most 64 KiB, 4,681 objects.
constexpr int kBigFolderLimit = 4600;

const bench::TBaseShape kShape{.folders = kFolders,
                               .topics = 8,
                               .reminder_every = 5,
                               .expiry_every = 10,
                               .buried_every = 10,
                               .text_bytes = 300};

// Every question answered No, nothing typed; the time of the first
// question is kept.
class TQuietDialogs : public TUserDialogs {
 public:
  Clock::time_point first_question{};

  TMsgAnswer MessageBox(const std::string&, const std::string&, TMsgIcon,
                        TMsgButtons buttons) override {
    if (first_question == Clock::time_point{}) first_question = Clock::now();
    return DeclineOf(buttons);
  }
  std::string AskPassword() override { return {}; }
  TMsgAnswer PathMessageBox(const std::string&, const std::string&, const std::string&, TMsgIcon,
                            TMsgButtons buttons) override {
    if (first_question == Clock::time_point{}) first_question = Clock::now();
    return DeclineOf(buttons);
  }
  bool ConfirmCreate(const std::string&) override { return false; }
  void DamagedData(const std::string&, const std::string&) override {}
};

// The window's dialogs as a user who saves, buries and searches with the
// criteria the bench sets.
class TBenchWindows : public TWindowDialogs {
 public:
  TSearchCriteria criteria;
  std::uint8_t sort_to = kSortNone;  // what the sort dialog chooses

  std::uint8_t AskSave() override { return kAnswerYes; }
  std::uint8_t AskBury() override { return kAnswerYes; }
  bool EditProperties(TNoteProperties&) override { return false; }
  bool ChooseDate(platform::TDateTime&, std::uint8_t) override { return false; }
  bool ShowAncestors(const TNoteEntry&, const std::vector<TNoteEntry>&, TZIP&) override { return false; }
  bool ShowProgeny(const TNoteEntry&, const std::vector<TNoteEntry>&, TZIP&) override { return false; }
  bool EditSort(std::uint8_t& sort_by, bool&, bool&) override {
    sort_by = sort_to;
    return true;
  }
  int ChooseOutput(const QString&, const QString&) override { return 0; }
  bool EditName(const QString&, const QString&, QString&) override { return false; }
  bool EditSettings(TSettingsRec&, TInterfaceSettings&, TUserFont&) override { return false; }
  std::unique_ptr<TZIPList> ChooseSelection(const std::vector<std::string>&, const TNoteSearch& search,
                                            const TSearchProgress& progress) override {
    return search(criteria, progress);
  }
  bool ShowSplash(const QString&) override { return true; }
  bool AskPassword(const QString&, QString&) override { return false; }
  QString ChooseBaseFile(const QString&, const QString&) override { return {}; }
  TExportFileChoice ChooseExportFile(const QString&) override { return {}; }
  void ShowProgress(const QString&) override {}
  void SetProgress(qint64, qint64) override {}
  void HideProgress() override {}
  bool OpenExternally(const QString&) override { return false; }
  void ShowHelpPage(const QString&) override {}
};

class TQuietTransfer : public TTransferDialogs {
 public:
  bool EditPath(const std::string&, const std::string&, std::string&) override { return false; }
  bool ConfirmReplace(const std::string&) override { return false; }
  TImportFormResult MatchNotes(const TAttr&, const TAttr&) override { return {}; }
  bool ConfirmAdd(const TAttr&, int, int, const std::string&) override { return false; }
};

// 2,000 folders five levels deep; the deepest folder gets a tenth of the
// notes, the others the rest in turn. Returns the big folder.
TZIP BuildNestedBase(const std::string& path, int notes) {
  const auto start = Clock::now();
  bench::RemoveBase(std::filesystem::path(path).parent_path(),
                    std::filesystem::path(path).filename());
  TProjector p(path, "", true);
  TZIP root;
  p.GetRootZIP(root);
  std::vector<TZIP> folders;
  for (int f = 0; f < kFolders; ++f) {
    const TZIP parent = f < kChildrenPerFolder
                            ? root
                            : folders[static_cast<std::size_t>((f - kChildrenPerFolder) /
                                                               kChildrenPerFolder)];
    TZIP z;
    p.CreateFolder(parent, "folder " + std::to_string(f), z);
    folders.push_back(z);
  }
  const TZIP big = folders.back();
  const platform::TDateTime now = platform::now();
  const std::string text(kShape.text_bytes, 't');
  int in_big = 0;
  for (int i = 0; i < notes; ++i) {
    const bool into_big = i % 10 == 0 && in_big < kBigFolderLimit;
    in_big += into_big ? 1 : 0;
    const TZIP& folder = into_big ? big : folders[static_cast<std::size_t>(i % (kFolders - 1))];
    bench::detail::AddNote(p, folder, i, kShape, now, text);
  }
  std::fprintf(stderr, "built %d notes in %.0f ms\n", notes, MsSince(start));
  return big;
}

long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

void Settle() { QApplication::processEvents(); }

// Processor time of this process so far (user and system), in ms.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Processor time since the last Report (or the start), for the next one.
double g_cpu_mark = 0;

void Report(const char* what, double ms, int notes) {
  const double cpu = CpuMs();
  std::printf("  %-40s %10.1f ms %10.1f cpu ms %10.2f us/note\n", what, ms, cpu - g_cpu_mark,
              ms * 1000.0 / notes);
  g_cpu_mark = cpu;
}

// Starts a measured step: its clock time, and the processor time from here.
Clock::time_point StartStep() {
  g_cpu_mark = CpuMs();
  return Clock::now();
}

const char* const kSortNames[] = {"none",     "category+name", "name+topic", "topic+name",
                                  "modified", "created",       "reminder"};

// A copy of the large base of notes notes kept in dir, at path; returns
// its biggest folder (the shape's last).
TZIP CopyLargeBase(const std::string& dir, const std::string& path, int notes) {
  const std::string kept = bench::KeptLargeBase(dir, notes);
  bench::RemoveBase(dir, std::filesystem::path(path).filename());
  std::filesystem::copy_file(kept, path);
  const bench::TBaseShape shape = bench::LargeShape(notes);
  const std::string big_name = shape.FolderName(shape.FolderCount() - 1);
  TProjector p(path, "", false);
  TZIP root;
  p.GetRootZIP(root);
  const auto folders = p.GetChildren(root, true, kKindFolders);
  for (const TZIP& z : folders->GetZIPs()) {
    std::string name, name2;
    p.GetNames(z, name, name2);
    if (name == big_name) return z;
  }
  std::abort();
}

// Builds the base in a child process, so that the building's memory does
// not count in the window's peak; returns the big folder.
TZIP BuildInChild(const std::string& path, int notes, const std::string& large_dir = {}) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const TZIP big =
        large_dir.empty() ? BuildNestedBase(path, notes) : CopyLargeBase(large_dir, path, notes);
    const bool sent = write(fds[1], &big, sizeof big) == static_cast<ssize_t>(sizeof big);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  TZIP big{};
  const bool received = read(fds[0], &big, sizeof big) == static_cast<ssize_t>(sizeof big);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!received || status != 0) std::abort();
  return big;
}

void RunSize(const std::string& dir, int notes, bool large) {
  const std::string path = dir + "/ui_bench.esf";
  const TZIP big = BuildInChild(path, notes, large ? dir : std::string());
  sync();  // the copy or the building is not what the opening waits for

  TProgramSettings settings;
  TQuietDialogs dialogs;
  TBenchWindows windows;
  TQuietTransfer transfer;
  std::printf("%d notes\n", notes);

  // The backup copied whole before the opening goes on, as every opening
  // did before large bases were copied beside it: the figures to compare.
  {
    const std::uint64_t beside_from = CopyBesideOpeningFrom;
    CopyBesideOpeningFrom = UINT64_MAX;
    auto start = StartStep();
    auto alone = std::make_unique<TGUILogix>(path, "", false, dialogs, settings.General, TInterfaceSettings{});
    Report("open, the logic alone, backup at once", MsSince(start), notes);
    alone.reset();
    dialogs.first_question = {};
    start = StartStep();
    TvnForm window(settings, dialogs, windows, transfer);
    window.SetCommandLineBase(path);
    window.show();
    while (window.ActiveFrame() == nullptr && window.isVisible()) Settle();
    Report("first store view, backup at once", MsSince(start), notes);
    CopyBesideOpeningFrom = beside_from;
  }

  // The peer: the logic alone opens the base with its backup and lists
  // (closing it, which finishes the backup, is not counted).
  auto start = StartStep();
  auto alone = std::make_unique<TGUILogix>(path, "", false, dialogs, settings.General, TInterfaceSettings{});
  const double alone_ms = MsSince(start);
  Report("open, the logic alone", alone_ms, notes);
  alone.reset();

  sync();
  dialogs.first_question = {};
  start = StartStep();
  auto owned = std::make_unique<TvnForm>(settings, dialogs, windows, transfer);
  TvnForm& window = *owned;
  window.SetCommandLineBase(path);
  window.show();
  while (window.ActiveFrame() == nullptr && window.isVisible()) Settle();
  const double window_ms = MsSince(start);
  if (dialogs.first_question != Clock::time_point{}) {
    std::printf("  %-40s %10.1f ms\n", "open to the first question",
                std::chrono::duration<double, std::milli>(dialogs.first_question - start).count());
  }
  Report("open to the first store view", window_ms, notes);
  std::printf("  window / logic alone                %7.1f x\n", window_ms / alone_ms);
  if (window.Logix() == nullptr) {
    std::printf("  the base did not open\n");
    return;
  }
  TGUILogix& logix = *window.Logix();

  start = StartStep();
  window.Action(QLatin1String(cmd::kActivateTree))->trigger();
  Settle();
  Report("scan the tree and show it", MsSince(start), notes);
  std::printf("  peak memory after the tree          %7ld MB\n", PeakRssMb());
  // The store's root and the folders down to the big one are expanded, as
  // a user opens them; sorting again keeps them so and re-sorts in place.
  QTreeView* tree = window.TreeFrame()->Tree();
  TTreeModel& tree_model = window.TreeFrame()->Model();
  // From the top down: a folder's children are read when it is opened.
  std::vector<TZIP> down_to_big;
  for (TZIP z = big; !IsNoZIP(z); z = logix.GetParentFolder(z)) down_to_big.push_back(z);
  start = StartStep();
  for (auto z = down_to_big.rbegin(); z != down_to_big.rend(); ++z) {
    for (const QModelIndex& node : tree_model.NodesOf(*z)) tree->expand(node);
  }
  Settle();
  Report("open the tree down to the big folder", MsSince(start), notes);
  const auto expanded = [&] {
    int count = 0;
    for (int id = 0; id < tree_model.rowCount(); ++id) {
      std::vector<QModelIndex> stack{tree_model.index(id, 0)};
      while (!stack.empty()) {
        const QModelIndex node = stack.back();
        stack.pop_back();
        if (!tree->isExpanded(node)) continue;
        ++count;
        for (int row = 0; row < tree_model.rowCount(node); ++row) {
          stack.push_back(tree_model.index(row, 0, node));
        }
      }
    }
    return count;
  };
  const int expanded_before = expanded();
  for (const std::uint8_t key : {kSortNameTopic, kSortModified}) {
    windows.sort_to = key;
    start = StartStep();
    window.Action(QLatin1String(cmd::kSortSettings))->trigger();
    Settle();
    const std::string what = std::string("sort the shown tree by ") + kSortNames[key];
    Report(what.c_str(), MsSince(start), notes);
  }
  std::printf("  expanded nodes kept                 %4d of %d\n", expanded(), expanded_before);

  window.Action(QLatin1String(cmd::kActivateList))->trigger();
  const int big_count = logix.GetFolderContents(big, kKindNotes)->Count();
  for (std::uint8_t key = kSortNone; key <= kSortReminder; ++key) {
    settings.General.SortBy = key;
    window.ShowPlace(logix.GetRootFolder());
    start = StartStep();
    window.ShowPlace(big);
    Settle();
    const std::string what = "folder of " + std::to_string(big_count) + " by " + kSortNames[key];
    Report(what.c_str(), MsSince(start), big_count);
  }

  windows.criteria = TSearchCriteria{};
  windows.criteria.Name = "no such name";
  start = StartStep();
  window.Action(QLatin1String(cmd::kChooseSelection))->trigger();
  Settle();
  Report("search for nothing", MsSince(start), notes);
  windows.criteria = TSearchCriteria{};
  start = StartStep();
  window.Action(QLatin1String(cmd::kChooseSelection))->trigger();
  Settle();
  Report("search for everything (into the pocket)", MsSince(start), notes);

  window.Action(QLatin1String(cmd::kActivateList))->trigger();
  window.ShowPlace(big);
  TZIPList shown;
  shown.AddList(&logix.NoteList());
  const TZIP note = shown.Count() > 1 ? shown.GetZIPs()[1] : _NoZIP;
  window.SelectNote(note);
  Settle();
  auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("NoteMemo"));
  memo->setFocus();
  memo->setPlainText(QStringLiteral("изменённый текст"));
  start = StartStep();
  window.Action(QLatin1String(cmd::kSaveNote))->trigger();
  Settle();
  Report("save one edited note", MsSince(start), notes);

  window.ListFrame()->SelectZIP(note);
  window.ListFrame()->List()->setFocus();
  Settle();
  window.UpdateActions();
  start = StartStep();
  window.Action(QLatin1String(cmd::kBuryResurrect))->trigger();
  Settle();
  Report("bury one note", MsSince(start), notes);
  std::printf("  buried: %s\n", logix.IsAlive(note) ? "no" : "yes");

  // Reading the big folder's list note by note, taking one into the
  // pocket, sorting the list another way, and switching views.
  const TZIP reading = shown.Count() > 2 ? shown.GetZIPs()[2] : note;
  window.SelectNote(reading);
  window.ListFrame()->List()->setFocus();
  Settle();
  start = StartStep();
  window.NextNote();
  Settle();
  Report("next note", MsSince(start), notes);
  std::printf("  moved on: %s\n", !SameZIP(window.CurrentObject(), reading) ? "yes" : "no");
  start = StartStep();
  window.PrevNote();
  Settle();
  Report("previous note", MsSince(start), notes);
  std::printf("  back: %s\n", SameZIP(window.CurrentObject(), reading) ? "yes" : "no");
  logix.ClearPocket();
  window.UpdateActions();
  start = StartStep();
  window.Action(QLatin1String(cmd::kAddToPocket))->trigger();
  Settle();
  Report("take the note into the pocket", MsSince(start), notes);
  std::printf("  in the pocket: %s\n", logix.InPocket(reading) ? "yes" : "no");
  for (const std::uint8_t key : {kSortModified, kSortNameTopic}) {
    windows.sort_to = key;
    start = StartStep();
    window.Action(QLatin1String(cmd::kSortSettings))->trigger();
    Settle();
    const std::string what = std::string("sort the shown list by ") + kSortNames[key];
    Report(what.c_str(), MsSince(start), big_count);
  }
  start = StartStep();
  window.Action(QLatin1String(cmd::kActivateTree))->trigger();
  Settle();
  Report("switch to the tree", MsSince(start), notes);
  start = StartStep();
  window.Action(QLatin1String(cmd::kActivateList))->trigger();
  Settle();
  Report("switch to the list", MsSince(start), notes);
  std::printf("  peak memory at the end              %7ld MB\n", PeakRssMb());
  start = StartStep();
  window.close();
  Settle();
  Report("close the window", MsSince(start), notes);
  start = StartStep();
  owned.reset();
  Settle();
  Report("free the window", MsSince(start), notes);
}

// A base whose notes all lie in one folder under the root, written in
// batches of whole notes (the building is not what is measured).
TZIP BuildFolderBase(const std::string& path, int notes) {
  bench::RemoveBase(std::filesystem::path(path).parent_path(), std::filesystem::path(path).filename());
  TProjector p(path, "", true);
  TZIP root, folder;
  p.GetRootZIP(root);
  p.CreateFolder(root, "folder", folder);
  const platform::TDateTime now = platform::now();
  const std::string text(kShape.text_bytes, 't');
  for (int made = 0; made < notes;) {
    std::vector<TNoteContent> batch(static_cast<std::size_t>(std::min(1000, notes - made)));
    for (std::size_t k = 0; k < batch.size(); ++k) {
      const int i = made + static_cast<int>(k);
      TNoteContent& c = batch[k];
      c.Name = "note " + std::to_string(i);
      c.Topic = kShape.topic_prefix + std::to_string(i % kShape.topics);
      c.Participants = kShape.participants;
      c.Text.Text = text;
      c.Created = c.Modified = now - (notes - i) / 1000.0;
      c.Schedule.Category = static_cast<std::uint8_t>(1 + i % 3);
      if (i % kShape.reminder_every == 0) c.Schedule.Reminder = now + (i % 2 == 0 ? -3 : 3);
    }
    std::vector<TZIP> zips;
    p.CreateNotesFrom(folder, batch, zips);
    if (!p.ErrorText().empty()) std::abort();
    for (std::size_t k = 0; k < zips.size(); ++k) {
      if ((made + static_cast<int>(k)) % kShape.buried_every == 3) p.Bury(zips[k]);
    }
    made += static_cast<int>(zips.size());
  }
  return folder;
}

void RunFolder(const std::string& dir, int notes) {
  const std::string path = dir + "/ui_bench_folder.esf";
  const TZIP folder = BuildFolderBase(path, notes);
  TProgramSettings settings;
  TQuietDialogs dialogs;
  TBenchWindows windows;
  TQuietTransfer transfer;
  std::printf("one folder of %d notes\n", notes);
  TvnForm window(settings, dialogs, windows, transfer);
  window.SetCommandLineBase(path);
  window.show();
  while (window.ActiveFrame() == nullptr && window.isVisible()) Settle();
  if (window.Logix() == nullptr) {
    std::printf("  the base did not open\n");
    return;
  }
  TGUILogix& logix = *window.Logix();
  window.Action(QLatin1String(cmd::kActivateList))->trigger();
  for (std::uint8_t key = kSortNone; key <= kSortReminder; ++key) {
    settings.General.SortBy = key;
    window.ShowPlace(logix.GetRootFolder());
    Settle();
    const auto start = StartStep();
    window.ShowPlace(folder);
    Settle();
    const std::string what = std::string("show it by ") + kSortNames[key];
    Report(what.c_str(), MsSince(start), notes);
  }
  settings.General.SortBy = 1;
  window.ShowPlace(folder);
  Settle();

  auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("NoteMemo"));
  window.Action(QLatin1String(cmd::kNewNote))->trigger();
  Settle();
  memo->setFocus();
  memo->setPlainText(QStringLiteral("новая заметка"));
  auto start = StartStep();
  window.Action(QLatin1String(cmd::kSaveNote))->trigger();
  Settle();
  Report("add a note to it (save a new one)", MsSince(start), notes);
  const int count = logix.GetFolderContents(folder, kKindNotes)->Count();
  std::printf("  notes in the folder now: %d\n", count);

  TZIPList shown;
  shown.AddList(&logix.NoteList());
  const TZIP note = shown.Count() > 1 ? shown.GetZIPs()[1] : _NoZIP;
  window.SelectNote(note);
  Settle();
  memo->setFocus();
  memo->setPlainText(QStringLiteral("изменённый текст"));
  start = StartStep();
  window.Action(QLatin1String(cmd::kSaveNote))->trigger();
  Settle();
  Report("save one edited note", MsSince(start), notes);

  window.ListFrame()->SelectZIP(note);
  window.ListFrame()->List()->setFocus();
  Settle();
  window.UpdateActions();
  start = StartStep();
  window.Action(QLatin1String(cmd::kBuryResurrect))->trigger();
  Settle();
  Report("bury one note", MsSince(start), notes);
  std::printf("  buried: %s\n", logix.IsAlive(note) ? "no" : "yes");
  window.close();
  Settle();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool large = argc > 1 && std::string(argv[1]) == "--large";
  if (large) {
    --argc;
    ++argv;
  }
  const std::string dir = argc > 1 ? argv[1] : "/tmp/pelinor-ui-bench";
  std::filesystem::create_directories(dir);
  // The window's settings and data files stay inside the bench's folder.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir + "/config"));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir + "/data"));
  QApplication app(argc, argv);
  std::vector<int> sizes, folders;
  bool folder_sizes = false;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--folders") folder_sizes = true;
    else (folder_sizes ? folders : sizes).push_back(std::atoi(argv[i]));
  }
  if (sizes.empty() && !folder_sizes) sizes = {10000, 100000};
  if (folders.empty() && !large) folders = {kBigFolderLimit, 100000};
  for (const int notes : sizes) RunSize(dir, notes, large);
  for (const int notes : folders) RunFolder(dir, notes);
  return 0;
}
