// One folder of many notes in the object store, for each size given (by
// default 4,600, about what one section could list, and 100,000): the base
// is built in batches of whole notes, then the calls the window makes on
// such a folder are timed, each the median of five runs:
//   list the folder (its ZIP list, read from every page),
//   read every note's record (what sorting the folder costs),
//   add a whole note (one change), and a note as the window saves it
//   (CreateNote, then text, topic and schedule, one change each),
//   bury a note, take a note out of the folder (into another).
// Usage: folder_bench [DIR [NOTES...]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_base.h"
#include "objectstore/paged_list.h"

using namespace pelinor;
using bench::Clock;
using bench::MsSince;

namespace {

void Check(TProjector& p, const char* what) {
  if (!p.ErrorText().empty()) {
    std::fprintf(stderr, "%s: %s\n", what, p.ErrorText().c_str());
    std::exit(1);
  }
}

// Times op five times; the median in milliseconds.
template <typename Op>
double Median(Op op) {
  std::vector<double> ms;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    op(run);
    ms.push_back(MsSince(start));
  }
  std::sort(ms.begin(), ms.end());
  return ms[2];
}

void RunSize(const std::string& dir, int notes) {
  const std::string path = dir + "/folder_bench.esf";
  bench::RemoveBase(dir, "folder_bench.esf");
  TProjector p(path, "", true);
  TZIP root, big, other;
  p.GetRootZIP(root);
  p.CreateFolder(root, "big", big);
  p.CreateFolder(root, "other", other);
  Check(p, "folders");
  auto start = Clock::now();
  const std::string text(300, 't');
  for (int made = 0; made < notes;) {
    std::vector<TNoteContent> batch(static_cast<std::size_t>(std::min(1000, notes - made)));
    for (std::size_t i = 0; i < batch.size(); ++i) {
      batch[i].Name = "note " + std::to_string(made + static_cast<int>(i));
      batch[i].Topic = "topic " + std::to_string((made + i) % 8);
      batch[i].Text.Text = text;
      batch[i].Created = batch[i].Modified = platform::now();
    }
    std::vector<TZIP> zips;
    p.CreateNotesFrom(big, batch, zips);
    Check(p, "building");
    made += static_cast<int>(zips.size());
  }
  const double build_ms = MsSince(start);
  auto listed = p.GetChildren(big, false, kCellNote);
  const std::vector<TZIP> zips = listed->GetZIPs();
  std::printf("folder of %d notes (%s, built in %.0f ms)\n", notes,
              zips.size() > kMaxPlainListItems ? "paged" : "one section", build_ms);
  auto report = [](const char* what, double ms) { std::printf("  %-36s %9.2f ms\n", what, ms); };

  report("list the folder", Median([&](int) {
           auto l = p.GetChildren(big, false, kCellNote);
           if (l->Count() < notes) std::exit(1);
         }));
  report("read every note's record", Median([&](int) {
           for (const TZIP& z : zips) {
             TObjectProperties props;
             p.GetProperties(z, props);
           }
         }));
  report("add a whole note", Median([&](int run) {
           TNoteContent c;
           c.Name = "added " + std::to_string(run);
           c.Text.Text = text;
           TZIP z;
           p.CreateNoteFrom(big, c, z);
           Check(p, "add");
         }));
  report("add a note as the window saves it", Median([&](int run) {
           TZIP z;
           p.CreateNote(big, _NoZIP, "saved " + std::to_string(run), z);
           p.SetNoteText(z, 1, text);
           p.SetTopic(z, "topic", "someone");
           p.SetSchedule(z, {.Category = 2});
           Check(p, "save");
         }));
  report("bury a note", Median([&](int run) {
           p.Bury(zips[zips.size() / 2 + static_cast<std::size_t>(run)]);
           Check(p, "bury");
         }));
  report("take a note out of the middle", Median([&](int run) {
           p.MoveObject(zips[zips.size() / 3 + static_cast<std::size_t>(run)], other);
           Check(p, "move");
         }));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp/pelinor-folder-bench";
  std::filesystem::create_directories(dir);
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {4600, 100000};
  for (const int notes : sizes) RunSize(dir, notes);
  return 0;
}
