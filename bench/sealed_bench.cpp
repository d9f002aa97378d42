// Encrypted bases beside plain ones: bases of 10,000 and 100,000 notes (200
// folders, about 300 bytes of Cyrillic text each), built plain and then
// encrypted by the change of protection the program makes. For each size
// and kind it prints, as the best of several runs (wall time and processor
// time, the machine may be shared):
//   - the key derivation (Argon2id at the cost new bases get), apart;
//   - opening through TGUILogix with the key known (the derivation apart),
//     reading every note for the reminder list, the deletion queue and the
//     known topics, as the window's opening does;
//   - saving a changed note: the first save of a session (it checks the
//     holes once) and the median of later ones;
//   - searching every note without and with a text criterion;
//   - the file's size, and how long the copy cell by cell took that made
//     each base (removing a password, encrypting: both rewrite the base).
// Goals: an encrypted base opens within 2x of a plain one; a save stays
// under 20 ms at 100,000 notes.
// Usage: sealed_bench [DIR [NOTES...]]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_base.h"
#include "logic/base_protection.h"
#include "logic/gui_logix.h"
#include "logic/note_search.h"
#include "platform/cp1251.h"

using namespace pelinor;
using bench::Clock;
using bench::MsSince;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3;
constexpr int kOpenRuns = 5;
constexpr int kSaves = 21;
constexpr const char* kPassword = "BENCH";

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

struct TTime {
  double ms = 1e300, cpu_ms = 1e300;
};

TTime BestOf(int runs, const std::function<void()>& work) {
  TTime best;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    const double cpu = CpuMs();
    work();
    best.cpu_ms = std::min(best.cpu_ms, CpuMs() - cpu);
    best.ms = std::min(best.ms, MsSince(start));
  }
  return best;
}

class SilentDialogs : public TUserDialogs {
 public:
  TMsgAnswer MessageBox(const std::string& title, const std::string& text, TMsgIcon, TMsgButtons) override {
    std::fprintf(stderr, "message: %s / %s\n", platform::cp1251_to_utf8(title).c_str(),
                 platform::cp1251_to_utf8(text).c_str());
    return TMsgAnswer::Yes;
  }
  TMsgAnswer PathMessageBox(const std::string& title, const std::string& text, const std::string&,
                            TMsgIcon icon, TMsgButtons buttons) override {
    return MessageBox(title, text, icon, buttons);
  }
  std::string AskPassword() override { return kPassword; }
  bool ConfirmCreate(const std::string&) override { return true; }
  void DamagedData(const std::string&, const std::string& caption) override {
    std::fprintf(stderr, "damaged: %s\n", platform::cp1251_to_utf8(caption).c_str());
  }
};

std::string W(const char* utf8) { return platform::utf8_to_cp1251(utf8); }

bench::TBaseShape Shape() {
  bench::TBaseShape shape;
  shape.notes_per_change = 500;
  shape.note_name = [](int i) { return W("Заметка ") + std::to_string(i); };
  shape.note_text = [](int i) {
    static const std::string line = W("Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n");
    std::string text = std::to_string(i) + " ";
    while (text.size() < 300) text += line;
    text.resize(300);
    return text;
  };
  shape.topic_prefix = W("Тема ");
  shape.participants = W("Анна, Борис");
  return shape;
}

struct TFigures {
  TTime open, first_save, search_all, search_text;
  double save_median_ms = 0;
  double file_mb = 0;
};

std::unique_ptr<TGUILogix> Open(const std::string& path, const std::shared_ptr<const TSealKey>& key) {
  static SilentDialogs dialogs;
  TInterfaceSettings options;
  options.BackupAtOpen = false;
  return std::make_unique<TGUILogix>(path, "", false, dialogs, TSettingsRec{}, options,
                                     platform::posix_file_system(), TOpenLists::Build, key);
}

// The openings of the two bases take turns, so that other work on the
// machine weighs on both alike.
void MeasureOpenings(const std::string& plain, const std::string& sealed, const std::shared_ptr<const TSealKey>& key,
                     TFigures& plain_figures, TFigures& sealed_figures) {
  for (int run = 0; run < kOpenRuns; ++run) {
    for (const bool encrypted : {false, true}) {
      const TTime t = BestOf(1, [&] { Open(encrypted ? sealed : plain, encrypted ? key : nullptr); });
      TTime& best = (encrypted ? sealed_figures : plain_figures).open;
      best.ms = std::min(best.ms, t.ms);
      best.cpu_ms = std::min(best.cpu_ms, t.cpu_ms);
    }
  }
}

TFigures Measure(const std::string& path, const std::shared_ptr<const TSealKey>& key) {
  TFigures f;
  f.file_mb = fs::file_size(path) / 1048576.0;
  const auto open = [&] { return Open(path, key); };

  // The first save of a session checks the holes against the live records
  // once; the later ones do not. A first session leaves holes (the notes it
  // lengthens move), so that the measured ones pay that check as a base in
  // use does.
  std::vector<double> saves;
  for (int run = -1; run < kRuns; ++run) {
    auto logix = open();
    const TZIP root = logix->GetRootFolder();
    auto folders = logix->GetFolderContents(root, kKindFolders);
    TZIP folder;
    folders->GetItem(folders->Count() - 1, folder);
    auto notes = logix->GetFolderContents(folder, kKindNotes);
    logix->SetNoteList(*notes, folder);
    logix->GoToNote(0);
    logix->SetNoteText(logix->NoteText() + "!");
    const auto start = Clock::now();
    const double cpu = CpuMs();
    logix->SaveNote();
    if (run >= 0) {
      f.first_save.cpu_ms = std::min(f.first_save.cpu_ms, CpuMs() - cpu);
      f.first_save.ms = std::min(f.first_save.ms, MsSince(start));
    }
    for (int i = 0; i < kSaves; ++i) {
      logix->SetNoteText(logix->NoteText() + "?");
      const auto each = Clock::now();
      logix->SaveNote();
      saves.push_back(MsSince(each));
    }
  }
  std::sort(saves.begin(), saves.end());
  f.save_median_ms = saves[saves.size() / 2];

  auto logix = open();
  TSearchCriteria everything, by_text;
  by_text.Text = "no such text";
  const auto ignore = [](std::int64_t, std::int64_t) {};
  f.search_all = BestOf(kRuns, [&] { logix->FindNotes(everything, ignore); });
  f.search_text = BestOf(kRuns, [&] { logix->FindNotes(by_text, ignore); });
  return f;
}

void Row(const char* what, const char* goal, const std::vector<std::pair<TFigures, TFigures>>& all,
         const std::function<std::string(const TFigures&)>& cell) {
  std::printf("%-30s %-16s", what, goal);
  for (const auto& [plain, sealed] : all) std::printf(" %14s %14s", cell(plain).c_str(), cell(sealed).c_str());
  std::printf("\n");
}

std::string Ms(const TTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%.1f (%.0f)", t.ms, t.cpu_ms);
  return text;
}

std::string Number(double v, const char* format = "%.1f") {
  char text[40];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : fs::temp_directory_path().string();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};

  const TSealCost cost = NewSealCost();
  std::vector<double> derivations;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    KeyOfPassword(kPassword, NewSealParams());
    derivations.push_back(MsSince(start));
  }
  std::printf("key derivation (Argon2id, %llu passes over %llu MiB): best %.0f ms, worst %.0f ms\n\n",
              static_cast<unsigned long long>(cost.Ops), static_cast<unsigned long long>(cost.Memory >> 20),
              *std::min_element(derivations.begin(), derivations.end()),
              *std::max_element(derivations.begin(), derivations.end()));

  std::vector<std::pair<TFigures, TFigures>> all;
  std::vector<std::pair<double, double>> copy_ms;
  std::printf("%-30s %-16s", "ms (processor ms)", "goal");
  for (int notes : sizes) {
    const std::string plain = dir + "/sealed_bench-plain.esf", sealed = dir + "/sealed_bench-sealed.esf";
    bench::BuildBase(plain, notes, Shape());
    fs::remove(sealed);
    fs::copy_file(plain, sealed);
    // Both bases are fresh copies made cell by cell, so that they differ
    // only in the sealing: the plain one by the change that removes a
    // password, the other by the one that encrypts.
    const TNewProtection protection = NewEncryption(kPassword);
    double copied[2];
    for (const bool encrypt : {false, true}) {
      const auto start = Clock::now();
      if (ChangeProtection(platform::posix_file_system(), encrypt ? sealed : plain, nullptr,
                           encrypt ? protection : TNewProtection{}) != TFreshResult::Done) {
        std::fprintf(stderr, "copying the base failed\n");
        return 1;
      }
      copied[encrypt] = MsSince(start);
    }
    copy_ms.emplace_back(copied[0], copied[1]);
    all.emplace_back(Measure(plain, nullptr), Measure(sealed, protection.Key));
    MeasureOpenings(plain, sealed, protection.Key, all.back().first, all.back().second);
    bench::RemoveBase(dir, "sealed_bench-");
    std::fprintf(stderr, "measured %d notes\n", notes);
  }
  for (int notes : sizes) std::printf(" %8d plain %8d sealed", notes, notes);
  std::printf("\n");
  Row("open (key known)", "sealed < 2x", all, [](const TFigures& f) { return Ms(f.open); });
  Row("first save of a session", "", all, [](const TFigures& f) { return Ms(f.first_save); });
  Row("save, median of later ones", "< 20 at 100k", all, [](const TFigures& f) { return Number(f.save_median_ms, "%.2f"); });
  Row("search, everything", "", all, [](const TFigures& f) { return Ms(f.search_all); });
  Row("search, text read", "", all, [](const TFigures& f) { return Ms(f.search_text); });
  Row("file MiB", "", all, [](const TFigures& f) { return Number(f.file_mb); });
  std::printf("%-30s %-16s", "copying it cell by cell", "");
  for (const auto& [plain, sealed] : copy_ms) std::printf(" %14.0f %14.0f", plain, sealed);
  std::printf("\n");
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::printf("open, sealed / plain at %d notes: %.2f\n", sizes[i], all[i].second.open.ms / all[i].first.open.ms);
  }
  return 0;
}
