// A folder whose list of notes crosses from one section into pages and back,
// crashed, failed and cut off by the power at each write: the reopened base
// is sound and its folders list exactly the notes before or after.
#include <gtest/gtest.h>

#include "describe_base.h"
#include "objectstore/paged_list.h"
#include "objectstore/projector.h"
#include "storage/crash_harness.h"

using namespace pelinor;
using CrashCase = pelinor::testing::CrashCase<TProjector>;
using CrashHarness = pelinor::testing::CrashHarness<TProjector>;
using pelinor::testing::Child;
using pelinor::testing::Fault;
using pelinor::testing::Root;

namespace {

std::unique_ptr<TProjector> OpenProjector(platform::FileSystem& fs) {
  return std::make_unique<TProjector>(CrashHarness::kPath, "user", true, fs);
}

// Folder "big" with count notes, folder "other" with one.
void BigFolder(TProjector& p, int count) {
  TZIP big, other, z;
  p.CreateFolder(Root(p), "big", big);
  p.CreateFolder(Root(p), "other", other);
  p.CreateNote(other, _NoZIP, "outside", z);
  for (int made = 0; made < count;) {
    std::vector<TNoteContent> batch(std::min(1000, count - made));
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].Name = "n" + std::to_string(made + i);
    std::vector<TZIP> zips;
    p.CreateNotesFrom(big, batch, zips);
    made += static_cast<int>(zips.size());
  }
}

const int kFull = static_cast<int>(kMaxPlainListItems);

TZIP Big(TProjector& p) { return Child(p, Root(p), 0, kCellFolder); }
TZIP Other(TProjector& p) { return Child(p, Root(p), 1, kCellFolder); }

// Each folder's notes in order, by name code; a list that cannot be read
// shows as its error.
std::string Lists(TProjector& p) {
  std::string s;
  for (const TZIP& folder : {Big(p), Other(p)}) {
    auto notes = p.GetChildren(folder, false, kCellNote);
    s += ZIPToShortText(folder) + ":" + p.ErrorText();
    for (const TZIP& z : notes->GetZIPs()) s += " " + std::to_string(z.Name);
    s += "\n";
  }
  return s;
}

const CrashCase kCases[] = {
    {"a note more turns the list into pages", [](TProjector& p) { BigFolder(p, kFull); },
     [](TProjector& p) { TZIP z; p.CreateNote(Big(p), _NoZIP, "one more", z); }, Lists},
    {"a note appended to pages", [](TProjector& p) { BigFolder(p, kFull + 10); },
     [](TProjector& p) { TZIP z; p.CreateNote(Big(p), _NoZIP, "appended", z); }, Lists},
    {"a note taken from a middle page", [](TProjector& p) { BigFolder(p, kFull + 10); },
     [](TProjector& p) { p.MoveObject(Child(p, Big(p), 2000, kCellNote), Other(p)); }, Lists},
    {"a note taken brings the plain form back", [](TProjector& p) { BigFolder(p, kFull + 1); },
     [](TProjector& p) { p.MoveObject(Child(p, Big(p), 0, kCellNote), Other(p)); }, Lists},
};

}  // namespace

TEST(PagedListCrashSafety, EveryCrashPointLeavesTheListsBeforeOrAfter) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenProjector).Run(c, Fault::Crash);
    if (HasFailure()) return;
  }
}

TEST(PagedListCrashSafety, EveryFailedWriteIsReportedAndUndone) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenProjector).Run(c, Fault::Failure);
    if (HasFailure()) return;
  }
}

TEST(PagedListCrashSafety, PowerCutsWithWriteThroughLeaveTheListsBeforeOrAfter) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenProjector).Run(c, Fault::PowerCut);
    if (HasFailure()) return;
  }
}

TEST(PagedListCrashSafety, EveryFailedSyncIsReportedAndUndone) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenProjector).Run(c, Fault::SyncFailure);
    if (HasFailure()) return;
  }
}
