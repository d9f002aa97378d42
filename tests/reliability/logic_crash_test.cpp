// Saving a note through the logic object and squeezing a base, crashed,
// failed and cut off by the power at each of their writes: the reopened base
// is sound and holds what it held before the operation or what the
// operation made of it.
#include <gtest/gtest.h>

#include "describe_base.h"
#include "logic/gui_logix.h"
#include "quiet_dialogs.h"
#include "storage/crash_harness.h"

using namespace pelinor;
using pelinor::testing::Fault;
using pelinor::testing::QuietDialogs;

namespace {

struct LogicBase {
  QuietDialogs dialogs;
  std::unique_ptr<TGUILogix> logix;
};

using CrashCase = pelinor::testing::CrashCase<LogicBase>;
using CrashHarness = pelinor::testing::CrashHarness<LogicBase>;

std::unique_ptr<LogicBase> OpenLogic(platform::FileSystem& fs) {
  auto base = std::make_unique<LogicBase>();
  TInterfaceSettings options;
  options.BackupAtOpen = false;
  base->logix = std::make_unique<TGUILogix>(CrashHarness::kPath, "", true, base->dialogs,
                                            TSettingsRec{}, options, fs);
  return base;
}

TZIP FolderA(TGUILogix& l) {
  auto folders = l.GetFolderContents(l.GetRootFolder(), kKindFolders);
  TZIP z;
  folders->GetItem(0, z);
  return z;
}

// Puts the first note of folder A (or a new note) into the edit buffer.
void Edit(TGUILogix& l, bool new_note) {
  const TZIP folder = FolderA(l);
  auto notes = l.GetFolderContents(folder, kKindNotes);
  l.SetNoteList(*notes, folder);
  if (new_note) l.NewNote(_NoZIP);
  else l.GoToNote(0);
}

// Saves the buffer; a save that failed or was reported counts as reported.
void Save(LogicBase& b) {
  const int before = b.dialogs.messages;
  if (!b.logix->SaveNote() || b.dialogs.messages != before) throw std::runtime_error("save reported a failure");
}

void Lived(LogicBase& b) {
  TGUILogix& l = *b.logix;
  l.CreateFolder(l.GetRootFolder(), "A");
  Edit(l, true);
  l.SetNoteName("first");
  l.SetNoteTopic("topic");
  l.SetNoteText("the text\r\nof the first note");
  Save(b);
}

std::string State(LogicBase& b) { return pelinor::testing::Everything(*b.logix->Projector()); }

const CrashCase kCases[] = {
    {"save a new note", Lived,
     [](LogicBase& b) {
       Edit(*b.logix, true);
       b.logix->SetNoteName("second");
       b.logix->SetNoteTopic("another topic");
       b.logix->SetNoteParticipants("people");
       b.logix->SetNoteText(std::string(5000, 'q'));
       Save(b);
     },
     State},
    {"save a changed note", Lived,
     [](LogicBase& b) {
       Edit(*b.logix, false);
       b.logix->SetNoteName("renamed");
       b.logix->SetNoteText("a new text, longer than the old one, so the record moves");
       Save(b);
     },
     State},
};

// A base file that is not open: squeezing works on the file itself.
struct FileBase {
  platform::FileSystem* fs;
};

std::unique_ptr<FileBase> OpenFile(platform::FileSystem& fs) { return std::make_unique<FileBase>(FileBase{&fs}); }

using SqueezeCase = pelinor::testing::CrashCase<FileBase>;
using SqueezeHarness = pelinor::testing::CrashHarness<FileBase>;

std::string FileState(FileBase& b) {
  if (!b.fs->exists(SqueezeHarness::kPath)) return "no base";
  TProjector p(SqueezeHarness::kPath, "", false, *b.fs);
  return pelinor::testing::Everything(p);
}

// Folders, notes, a buried note and a continuation of it.
void LivedFile(FileBase& b) {
  TProjector p(SqueezeHarness::kPath, "", true, *b.fs);
  TZIP root, a, first, buried, continued;
  p.GetRootZIP(root);
  p.CreateFolder(root, "A", a);
  p.CreateNote(a, _NoZIP, "first", first);
  p.SetNoteText(first, 1, "kept");
  p.CreateNote(a, first, "buried", buried);
  p.SetNoteText(buried, 1, "goes away");
  p.CreateNote(a, buried, "continued", continued);
  p.SetNoteText(continued, 1, "kept too, now continuing the first");
  p.Bury(buried);
}

const SqueezeCase kSqueeze{"squeeze", LivedFile,
                           [](FileBase& b) {
                             QuietDialogs dialogs;
                             if (!SqueezeBase(SqueezeHarness::kPath, "", dialogs, *b.fs))
                               throw std::runtime_error("squeeze reported a failure");
                           },
                           FileState, true, true};

}  // namespace

TEST(LogicCrashSafety, SqueezeCrashedAtEveryWrite) { SqueezeHarness(OpenFile).Run(kSqueeze, Fault::Crash); }

TEST(LogicCrashSafety, SqueezeWithAFailedWrite) { SqueezeHarness(OpenFile).Run(kSqueeze, Fault::Failure); }

// The squeeze makes its new base durable whatever the write-through option.
TEST(LogicCrashSafety, SqueezeThroughPowerCuts) {
  for (bool write_through : {true, false}) {
    SCOPED_TRACE(write_through ? "write-through" : "no write-through");
    SqueezeHarness(OpenFile).WriteThrough(write_through).Run(kSqueeze, Fault::PowerCut);
    SqueezeHarness(OpenFile).WriteThrough(write_through).Run(kSqueeze, Fault::SyncFailure);
  }
}

TEST(LogicCrashSafety, SavingANoteCrashedAtEveryWrite) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenLogic).Run(c, Fault::Crash);
    if (HasFailure()) return;
  }
}

TEST(LogicCrashSafety, SavingANoteWithAFailedWrite) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenLogic).Run(c, Fault::Failure);
    if (HasFailure()) return;
  }
}

TEST(LogicCrashSafety, SavingANoteThroughPowerCuts) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenLogic).Run(c, Fault::PowerCut);
    if (HasFailure()) return;
  }
}

TEST(LogicCrashSafety, SavingANoteWithAFailedSync) {
  for (const CrashCase& c : kCases) {
    CrashHarness(OpenLogic).Run(c, Fault::SyncFailure);
    if (HasFailure()) return;
  }
}
