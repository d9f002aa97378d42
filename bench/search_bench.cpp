// The search over the whole base: bases of 10,000 and 100,000 notes in
// 2,000 folders (8 topics, 20% with a reminder, 10% with an expiry, 10%
// buried), searched for everything and for nothing, each without and with
// a text criterion (the text is read only in the second case). Prints the
// best of three runs in milliseconds of the clock and of the processor (the
// machine may be shared), and the cost per note; the goal is at most 1 s
// for 100,000 notes without a text criterion. With --large the bases are
// copies of the large bases kept in DIR (100 notes to a folder, the same
// mix of notes), built there once.
// Usage: search_bench [--large] [DIR [NOTES...]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_base.h"
#include "logic/note_search.h"

using namespace pelinor;
using bench::Clock;
using bench::MsSince;

namespace {

constexpr int kRuns = 3;

double CpuMsSince(std::clock_t start) {
  return static_cast<double>(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
}

const bench::TBaseShape kShape{.folders = 2000,
                               .topics = 8,
                               .reminder_every = 5,
                               .expiry_every = 10,
                               .buried_every = 10,
                               .text_bytes = 300};

struct TCase {
  const char* what;
  TSearchCriteria criteria;
};

std::vector<TCase> Cases() {
  TSearchCriteria everything;
  TSearchCriteria nothing;
  nothing.Name = "no such name";
  TSearchCriteria everything_by_text;
  everything_by_text.Text = "ttt";
  TSearchCriteria nothing_by_text;
  nothing_by_text.Text = "no such text";
  return {{"everything", everything},
          {"nothing", nothing},
          {"everything, text", everything_by_text},
          {"nothing, text", nothing_by_text}};
}

void Measure(const std::string& dir, int notes, bool large) {
  const std::string path = dir + "/search_bench.esf";
  if (large) {
    bench::RemoveBase(dir, "search_bench.esf");
    std::filesystem::copy_file(bench::KeptLargeBase(dir, notes), path);
  } else {
    bench::BuildBase(path, notes, kShape);
  }
  {
    TProjector projector(path, "", false);
    for (const TCase& c : Cases()) {
      double wall = 1e300, cpu = 1e300;
      int found = 0;
      for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        const std::clock_t cpu_start = std::clock();
        const auto list = SearchNotes(projector, c.criteria, [](std::int64_t, std::int64_t) {});
        cpu = std::min(cpu, CpuMsSince(cpu_start));
        wall = std::min(wall, MsSince(start));
        found = list->Count();
      }
      std::printf("%8d  %-18s %10.1f %10.1f %10.2f %10.2f %8d\n", notes, c.what, wall, cpu,
                  wall * 1000 / notes, cpu * 1000 / notes, found);
    }
  }
  bench::RemoveBase(dir, "search_bench.esf");
}

}  // namespace

int main(int argc, char** argv) {
  const bool large = argc > 1 && std::string(argv[1]) == "--large";
  if (large) {
    --argc;
    ++argv;
  }
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};
  std::printf("%8s  %-18s %10s %10s %10s %10s %8s\n", "notes", "search", "ms", "cpu ms",
              "us/note", "cpu us", "found");
  for (int notes : sizes) Measure(dir, notes, large);
  return 0;
}
