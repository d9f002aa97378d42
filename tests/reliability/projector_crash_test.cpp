// Every projector operation that changes a base, crashed and failed at each
// of its writes: the reopened base is sound and shows the objects exactly as
// before or after the operation.
#include <gtest/gtest.h>

#include "objectstore/projector.h"
#include "storage/crash_harness.h"

using namespace pelinor;
using CrashCase = pelinor::testing::CrashCase<TProjector>;
using CrashHarness = pelinor::testing::CrashHarness<TProjector>;

namespace {

const TZIP kPasswordZIP{0, kCellService, 1, 200, 0, 0};

std::unique_ptr<TProjector> OpenProjector(platform::FileSystem& fs) {
  return std::make_unique<TProjector>(CrashHarness::kPath, "user", true, fs);
}

TZIP Root(TProjector& p) {
  TZIP root;
  p.GetRootZIP(root);
  return root;
}

TZIP Child(TProjector& p, const TZIP& folder, int i, std::uint8_t kind) {
  auto list = p.GetChildren(folder, false, kind);
  TZIP z;
  list->GetItem(i, z);
  return z;
}

// One line per object: its place, names, topic, text, times and links.
std::string Describe(TProjector& p, const TZIP& z) {
  std::string name, name2, topic, participants, text;
  p.GetNames(z, name, name2);
  p.GetTopic(z, topic, participants);
  TDateTime created = 0, modified = 0, buried = 0;
  p.GetTimes(z, created, modified, buried);
  TZIP parent, ancestor;
  p.GetParent(z, parent);
  std::string line = ZIPToShortText(z) + " in " + ZIPToShortText(parent) + ": " + name + "/" + name2 +
                     "/" + topic + "/" + participants + (buried != 0 ? " buried" : "");
  if (z.CellType == kCellNote) {
    std::uint8_t format = 0;
    p.GetNoteText(z, format, text);
    p.GetAncestor(z, ancestor);
    TDateTime expiry = 0, reminder = 0;
    std::uint8_t category = 0;
    p.GetSchedule(z, expiry, reminder, category);
    line += " text " + std::to_string(text.size()) + ":" + text.substr(0, 20) + " anc " +
            ZIPToShortText(ancestor) + " cat " + std::to_string(category) + " exp " +
            std::to_string(expiry);
  }
  return line + "\n";
}

std::string Everything(TProjector& p) {
  std::vector<TZIP> folders{Root(p)};
  auto below = p.GetChildren(Root(p), true, kCellFolder);
  for (int i = 0; i < below->Count(); ++i) {
    folders.emplace_back();
    below->GetItem(i, folders.back());
  }
  std::string s;
  for (const TZIP& folder : folders) {
    s += Describe(p, folder);
    auto notes = p.GetChildren(folder, false, kCellNote);
    for (int i = 0; i < notes->Count(); ++i) {
      TZIP z;
      notes->GetItem(i, z);
      s += Describe(p, z);
    }
  }
  std::string n1, n2, t, q;
  p.GetNames(kPasswordZIP, n1, n2);
  p.GetTopic(kPasswordZIP, t, q);
  return s + "password: " + n1 + n2 + t + q + "\n";
}

// Two folders, a note with text in the first, a sub-folder in the second.
void Lived(TProjector& p) {
  TZIP a, b, sub, note;
  p.CreateFolder(Root(p), "A", a);
  p.CreateFolder(Root(p), "B", b);
  p.CreateFolder(b, "B1", sub);
  p.CreateNote(a, _NoZIP, "first", note);
  p.SetTopic(note, "topic", "people");
  p.SetNoteText(note, 1, "short text");
  p.SetSchedule(note, 2, 0, 0);
}

TZIP FolderA(TProjector& p) { return Child(p, Root(p), 0, kCellFolder); }
TZIP FolderB(TProjector& p) { return Child(p, Root(p), 1, kCellFolder); }
TZIP FirstNote(TProjector& p) { return Child(p, FolderA(p), 0, kCellNote); }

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
     [](TProjector& p) { p.SetSchedule(FirstNote(p), 3, 47000.5, 0); }, Everything},
};

}  // namespace

TEST(ProjectorCrashSafety, EveryCrashPointLeavesTheObjectsBeforeOrAfter) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenProjector).Run(c, true);
    if (HasFailure()) return;
  }
}

TEST(ProjectorCrashSafety, EveryFailedWriteIsReportedAndUndoneOrHarmless) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenProjector).Run(c, false);
    if (HasFailure()) return;
  }
}
