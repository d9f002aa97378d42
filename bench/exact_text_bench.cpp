// Opening a base and reading every note's properties (what the list and the
// tree read), for a base whose notes hold only text 1251 can hold against
// the same base where every tenth note's name, topic and text hold text it
// cannot (kept exactly beside the 1251 fields).
//   1251 base, 1251 calls    the reading as it was before exact texts
//   1251 base, UTF-8 calls   the same base read through the UTF-8 calls
//   mixed base, 1251 calls   the renderings only, as a 1251-only reader reads
//   mixed base, UTF-8 calls  a tenth of the notes with exact texts
// Then searching both bases as the search dialog does (SearchNotes with
// criteria in UTF-8, each note held against its exact texts), by a text found
// nowhere, by a word only the exact texts hold, by a part of the names and
// with no criterion.
// Prints the best of five rounds in milliseconds of the process's CPU time
// (steadier than the wall clock on a machine shared with other work) and the
// ratio of the mixed base to the 1251 base (the goal is at most 1.2).
// Usage: exact_text_bench [DIR] [N]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/note_search.h"
#include "objectstore/projector.h"
#include "platform/cp1251.h"

using namespace pelinor;

namespace {

constexpr int kNotesPerFolder = 4000;
constexpr int kRounds = 5;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

TNoteContent Content(int i, bool exact) {
  TNoteContent c;
  c.Created = c.Modified = 46000 + i / 1000.0;
  const std::string number = std::to_string(i);
  if (exact) {
    SetNoteContentText(c, TExactField::NoteName, "Заметка " + number + " 👋 你好");
    SetNoteContentText(c, TExactField::Topic, "Сәлем әлем " + number);
    SetNoteContentText(c, TExactField::Text, "Привет 👋 你好, こんにちは, Καλημέρα. " + number);
  } else {
    SetNoteContentText(c, TExactField::NoteName, "Заметка " + number + " привет");
    SetNoteContentText(c, TExactField::Topic, "Тема " + number);
    SetNoteContentText(c, TExactField::Text, "Привет, мир. Съешь же ещё этих булок. " + number);
  }
  return c;
}

void Fill(const std::string& path, int n, bool mixed) {
  std::filesystem::remove(path);
  TProjector p(path, "", true);
  TZIP root;
  p.GetRootZIP(root);
  for (int made = 0; made < n;) {
    TZIP folder;
    p.CreateFolder(root, std::string("f").append(std::to_string(made / kNotesPerFolder)), folder);
    Check(p.ErrorText().empty(), "create a folder");
    for (int in_folder = 0; in_folder < kNotesPerFolder && made < n;) {
      std::vector<TNoteContent> batch;
      for (int k = 0; k < 1000 && in_folder < kNotesPerFolder && made < n; ++k, ++in_folder, ++made) {
        batch.push_back(Content(made, mixed && made % 10 == 0));
      }
      std::vector<TZIP> zips;
      p.CreateNotesFrom(folder, batch, zips);
      Check(p.ErrorText().empty(), "create notes");
    }
  }
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU milliseconds to open the base and read every note's properties.
double OpenAndRead(const std::string& path, bool utf8, int expect) {
  const double start = CpuMs();
  TProjector p(path, "", false);
  TZIP root;
  p.GetRootZIP(root);
  const auto notes = p.GetChildren(root, true, kCellNote);
  std::size_t bytes = 0;
  for (const TZIP& z : notes->GetZIPs()) {
    TObjectProperties props;
    if (utf8) {
      p.GetPropertiesUtf8(z, props);
    } else {
      p.GetProperties(z, props);
    }
    bytes += props.Name.size() + props.Topic.size();
  }
  Check(static_cast<int>(notes->Count()) == expect && bytes > 0, "read the notes");
  return CpuMs() - start;
}

struct TSearchCase {
  const char* what;
  TSearchCriteria criteria;
};

std::vector<TSearchCase> SearchCases() {
  std::vector<TSearchCase> cases(4);
  cases[0].what = "text found nowhere";
  cases[0].criteria.Text = "нет такого текста";
  cases[1].what = "text \"你好\"";
  cases[1].criteria.Text = "你好";
  cases[2].what = "name part \"ЗАМЕТКА 99\"";
  cases[2].criteria.Name = "ЗАМЕТКА 99";
  cases[3].what = "no criterion";
  return cases;
}

// CPU milliseconds of one search of an open base; found is its count.
double Search(TProjector& p, const TSearchCriteria& criteria, int& found) {
  const double start = CpuMs();
  bool incomplete = false;
  const auto list = SearchNotes(p, criteria, nullptr, &incomplete);
  const double spent = CpuMs() - start;
  Check(!incomplete, "search every note");
  found = list->Count();
  return spent;
}

void SearchBoth(const std::string& plain, const std::string& mixed) {
  TProjector plain_base(plain, "", false), mixed_base(mixed, "", false);
  std::printf("search (best of %d, CPU ms)\n  1251 base  found   mixed base  found   ratio\n", kRounds);
  for (const TSearchCase& c : SearchCases()) {
    double on_plain = 1e300, on_mixed = 1e300;
    int found_plain = 0, found_mixed = 0;
    for (int round = 0; round < kRounds; ++round) {
      on_plain = std::min(on_plain, Search(plain_base, c.criteria, found_plain));
      on_mixed = std::min(on_mixed, Search(mixed_base, c.criteria, found_mixed));
    }
    std::printf("  %9.1f %6d    %9.1f %6d   %.2fx  %s\n", on_plain, found_plain, on_mixed, found_mixed,
                on_mixed / on_plain, c.what);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const int n = argc > 2 ? std::atoi(argv[2]) : 100000;
  const std::string plain = dir + "/exact_bench_1251.esf", mixed = dir + "/exact_bench_mixed.esf";
  try {
    Fill(plain, n, false);
    Fill(mixed, n, true);
    // The readings take turns, so that a busy machine slows them alike.
    double before = 1e300, plain_utf8 = 1e300, mixed_1251 = 1e300, mixed_utf8 = 1e300;
    for (int round = 0; round < kRounds; ++round) {
      before = std::min(before, OpenAndRead(plain, false, n));
      plain_utf8 = std::min(plain_utf8, OpenAndRead(plain, true, n));
      mixed_1251 = std::min(mixed_1251, OpenAndRead(mixed, false, n));
      mixed_utf8 = std::min(mixed_utf8, OpenAndRead(mixed, true, n));
    }
    std::printf("%d notes, open and read every note's properties (best of %d, CPU ms)\n", n, kRounds);
    std::printf("  1251 base, 1251 calls    %9.1f\n", before);
    std::printf("  1251 base, UTF-8 calls   %9.1f  (%.2fx)\n", plain_utf8, plain_utf8 / before);
    std::printf("  mixed base, 1251 calls   %9.1f  (%.2fx)\n", mixed_1251, mixed_1251 / before);
    std::printf("  mixed base, UTF-8 calls  %9.1f  (%.2fx, goal at most 1.20x)\n", mixed_utf8, mixed_utf8 / before);
    std::printf("  file sizes: 1251 %ju bytes, mixed %ju bytes\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(plain)),
                static_cast<std::uintmax_t>(std::filesystem::file_size(mixed)));
    SearchBoth(plain, mixed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exact_text_bench: %s\n", e.what());
    return 1;
  }
  std::filesystem::remove(plain);
  std::filesystem::remove(mixed);
  return 0;
}
