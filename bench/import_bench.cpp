// Importing a folder of Markdown files, for each size given (by default
// 4,600 and 100,000 files), spread over 20 sub-folders and all in one: the
// files are written, then imported into a fresh base as the window does it
// (the survey that says what was found, then the run with a progress
// observer asked before each note) with the program's notes per change
// and, for sizes up to 10,000, one note per change for comparison. Prints
// the times and the notes per second.
// Usage: import_bench [DIR [FILES...]]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_base.h"
#include "logic/note_import.h"

using namespace pelinor;
using bench::Clock;
using bench::MsSince;

namespace {


// Counts what the window's progress would show; never cancels.
class ProgressCount : public TTransferObserver {
 public:
  void Progress(int done, int) override { last = done; }
  bool Cancelled() override { return false; }
  int last = 0;
};

void WriteFiles(const std::string& dir, int files, int sub_folders) {
  std::filesystem::remove_all(dir);
  const std::string text(300, 't');
  for (int f = 0; f < sub_folders; ++f) std::filesystem::create_directories(dir + "/part " + std::to_string(f));
  for (int i = 0; i < files; ++i) {
    std::ofstream(dir + "/part " + std::to_string(i % sub_folders) + "/note " + std::to_string(i) + ".md",
                  std::ios::binary)
        << "---\ntitle: \"Заметка " << i << "\"\ntags: [работа, " << i % 50 << "]\ncreated: 2024-03-0"
        << 1 + i % 9 << "T10:00:00\n---\n# Заголовок\n" << text << "\n";
  }
}

void RunImport(const std::string& dir, const std::string& files_dir, int files, int per_change) {
  const std::string base_path = dir + "/import_bench.esf";
  bench::RemoveBase(dir, "import_bench.esf");
  TProjector base(base_path, "", true);
  TZIP root;
  base.GetRootZIP(root);
  auto start = Clock::now();
  std::string problem;
  auto source = OpenForeignSource(files_dir, problem);
  int notes = 0, folders = 0;
  if (!source || !source->Survey(notes, folders, problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::exit(1);
  }
  const double survey_ms = MsSince(start);
  ProgressCount progress;
  start = Clock::now();
  const TImportOutcome outcome = ImportForeign(base, root, *source, notes, &progress, per_change);
  const double import_ms = MsSince(start);
  if (outcome.Failed || outcome.Added != files) {
    std::fprintf(stderr, "import: %d of %d notes\n", outcome.Added, files);
    std::exit(1);
  }
  std::printf("  %2d note(s) per change: survey %8.0f ms, import %8.0f ms, %8.0f notes/s\n", per_change, survey_ms,
              import_ms, files * 1000.0 / import_ms);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp/pelinor-import-bench";
  std::filesystem::create_directories(dir);
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {4600, 100000};
  for (const int files : sizes) {
    for (const int sub_folders : {20, 1}) {
      const std::string files_dir = dir + "/notes";
      auto start = Clock::now();
      WriteFiles(files_dir, files, sub_folders);
      std::printf("folder of %d Markdown files in %d sub-folder(s) (written in %.0f ms)\n", files, sub_folders,
                  MsSince(start));
      RunImport(dir, files_dir, files, kNotesPerChange);
      if (files <= 10000) RunImport(dir, files_dir, files, 1);
      std::filesystem::remove_all(files_dir);
    }
  }
  bench::RemoveBase(dir, "import_bench.esf");
  return 0;
}
