// Every projector operation that changes a base, crashed, failed and cut off
// by the power at each of its writes: the reopened base is sound and shows
// the objects exactly as before or after the operation.
#include <gtest/gtest.h>

#include <cstdio>

#include "objectstore/projector.h"
#include "objectstore/sealed_testing.h"
#include "describe_base.h"
#include "storage/crash_harness.h"

using namespace pelinor;
using CrashCase = pelinor::testing::CrashCase<TProjector>;
using CrashHarness = pelinor::testing::CrashHarness<TProjector>;
using pelinor::testing::Fault;
using pelinor::testing::Child;
using pelinor::testing::Everything;
using pelinor::testing::kPasswordZIP;
using pelinor::testing::Root;
using pelinor::testing::TSealing;

namespace {


// Two folders, a note with text in the first, a sub-folder in the second.
void Lived(TProjector& p) {
  TZIP a, b, sub, note;
  p.CreateFolder(Root(p), "A", a);
  p.CreateFolder(Root(p), "B", b);
  p.CreateFolder(b, "B1", sub);
  p.CreateNote(a, _NoZIP, "first", note);
  p.SetTopic(note, "topic", "people");
  p.SetNoteText(note, 1, "short text");
  p.SetSchedule(note, {});
}

TZIP FolderA(TProjector& p) { return Child(p, Root(p), 0, kCellFolder); }
TZIP FolderB(TProjector& p) { return Child(p, Root(p), 1, kCellFolder); }
TZIP FirstNote(TProjector& p) { return Child(p, FolderA(p), 0, kCellNote); }

// As Lived, the note's text one that 1251 cannot hold, long enough to need
// parts beside the record's head.
void LivedWithExactText(TProjector& p) {
  Lived(p);
  std::string text;
  for (int i = 0; i < 8000; ++i) text += "漢字👋";
  p.SetNoteTextUtf8(FirstNote(p), 1, text);
}

const CrashCase kCases[] = {
    {"create a folder", Lived, [](TProjector& p) { TZIP z; p.CreateFolder(Root(p), "C", z); }, Everything},
    {"create a note", Lived, [](TProjector& p) { TZIP z; p.CreateNote(FolderB(p), _NoZIP, "second", z); },
     Everything},
    {"long text moves the record", Lived,
     [](TProjector& p) { p.SetNoteText(FirstNote(p), 1, std::string(20000, '\xE0')); }, Everything},
    {"bury a note", Lived, [](TProjector& p) { p.Bury(FirstNote(p)); }, Everything},
    {"move a folder", Lived,
     [](TProjector& p) { p.MoveObject(Child(p, FolderB(p), 0, kCellFolder), FolderA(p)); }, Everything},
    {"create a continuation", Lived,
     [](TProjector& p) {
       TZIP z;
       p.CreateNote(FolderA(p), FirstNote(p), "continued", z);
     },
     Everything},
    {"write the password object's names", Lived,
     [](TProjector& p) {
       p.SetNames(kPasswordZIP, "scrambled-1", "scrambled-2");
     },
     Everything},
    {"set the schedule", Lived,
     [](TProjector& p) { p.SetSchedule(FirstNote(p), {.Expiry = 47000.5, .Category = 3}); }, Everything},
    {"exact texts 1251 cannot hold", Lived,
     [](TProjector& p) {
       p.SetNamesUtf8(FirstNote(p), "Привет 👋 你好", "שלום");
     },
     Everything},
    {"an exact text in parts, then back to 1251", LivedWithExactText,
     [](TProjector& p) { p.SetNoteTextUtf8(FirstNote(p), 1, "текст"); }, Everything},
};

// The table runs on plain and on encrypted bases.
class ProjectorCrashSafety : public ::testing::TestWithParam<TSealing> {
 protected:
  CrashHarness Harness() {
    return CrashHarness([sealing = GetParam(), key = pelinor::testing::TestKey()](platform::FileSystem& fs) {
      if (sealing == TSealing::Encrypted) return pelinor::testing::OpenSealedProjector(CrashHarness::kPath, fs, key);
      return std::make_unique<TProjector>(CrashHarness::kPath, "user", true, fs);
    });
  }
};

INSTANTIATE_TEST_SUITE_P(Bases, ProjectorCrashSafety, ::testing::Values(TSealing::Plain, TSealing::Encrypted),
                         [](const auto& info) { return pelinor::testing::SealingName(info.param); });

}  // namespace

TEST_P(ProjectorCrashSafety, EveryCrashPointLeavesTheObjectsBeforeOrAfter) {
  for (const CrashCase& c : kCases) {
    Harness().Run(c, Fault::Crash);
    if (HasFailure()) return;
  }
}

TEST_P(ProjectorCrashSafety, EveryFailedWriteIsReportedAndUndoneOrHarmless) {
  for (const CrashCase& c : kCases) {
    Harness().Run(c, Fault::Failure);
    if (HasFailure()) return;
  }
}

TEST_P(ProjectorCrashSafety, PowerCutsWithWriteThroughLeaveTheObjectsBeforeOrAfter) {
  for (const CrashCase& c : kCases) {
    Harness().Run(c, Fault::PowerCut);
    if (HasFailure()) return;
  }
}

TEST_P(ProjectorCrashSafety, EveryFailedSyncIsReportedAndUndone) {
  for (const CrashCase& c : kCases) {
    Harness().Run(c, Fault::SyncFailure);
    if (HasFailure()) return;
  }
}

// Without write-through nothing makes the disk keep the journal before the
// base's new bytes, so a power cut can lose the last change and can leave
// a damaged base; with a rollback journal only the flushes of write-through
// order them. This prints what the cuts leave, for the record.
TEST_P(ProjectorCrashSafety, WhatPowerCutsLeaveWithoutWriteThrough) {
  pelinor::testing::PowerCutOutcomes total;
  for (const CrashCase& c : kCases) {
    const auto o = Harness().Survey(c);
    std::printf("%-36s before %4d  after %4d  partial %4d  damaged %4d\n", c.name.c_str(), o.before,
                o.after, o.partial, o.damaged);
    total.before += o.before, total.after += o.after, total.partial += o.partial, total.damaged += o.damaged;
  }
  std::printf("%-36s before %4d  after %4d  partial %4d  damaged %4d\n", "all", total.before, total.after,
              total.partial, total.damaged);
  EXPECT_GT(total.before, 0);
}
