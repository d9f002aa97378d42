// Saving a note through the logic object, squeezing a base and changing its
// protection, crashed, failed and cut off by the power at each of their
// writes, on plain and encrypted bases: the reopened base is sound and holds
// what it held before the operation or what the operation made of it.
#include <gtest/gtest.h>

#include "describe_base.h"
#include "logic/base_protection.h"
#include "logic/gui_logix.h"
#include "objectstore/sealed_testing.h"
#include "quiet_dialogs.h"
#include "storage/crash_harness.h"

using namespace pelinor;
using pelinor::testing::Fault;
using pelinor::testing::QuietDialogs;
using pelinor::testing::TSealing;

namespace {

struct LogicBase {
  QuietDialogs dialogs;
  std::unique_ptr<TGUILogix> logix;
};

using CrashCase = pelinor::testing::CrashCase<LogicBase>;
using CrashHarness = pelinor::testing::CrashHarness<LogicBase>;

// The logic on a base kept as sealing says: an encrypted one is made
// before its first opening, which then asks its password.
CrashHarness::Opener LogicOpener(TSealing sealing) {
  return [sealing, key = pelinor::testing::TestKey()](platform::FileSystem& fs) {
    auto base = std::make_unique<LogicBase>();
    if (sealing == TSealing::Encrypted) {
      base->dialogs.password = pelinor::testing::kTestPassword;
      if (!fs.exists(CrashHarness::kPath)) pelinor::testing::OpenSealedStore(CrashHarness::kPath, fs, key);
    }
    TInterfaceSettings options;
    options.BackupAtOpen = false;
    base->logix = std::make_unique<TGUILogix>(CrashHarness::kPath, "", true, base->dialogs,
                                              TSettingsRec{}, options, fs);
    return base;
  };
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

// A base file that is not open: squeezing and changing its protection work
// on the file itself.
struct FileBase {
  platform::FileSystem* fs;
};

std::unique_ptr<FileBase> OpenFile(platform::FileSystem& fs) { return std::make_unique<FileBase>(FileBase{&fs}); }

using FileCase = pelinor::testing::CrashCase<FileBase>;
using FileHarness = pelinor::testing::CrashHarness<FileBase>;

// The keys of the tables' encrypted bases: one per variant of the test salt.
std::shared_ptr<const TSealKey> Key(std::uint8_t variant) {
  static const std::shared_ptr<const TSealKey> keys[] = {pelinor::testing::TestKey(0), pelinor::testing::TestKey(1)};
  return keys[variant];
}

// Which kind of base the file is (the key that fits it), and everything in it.
std::string FileState(FileBase& b) {
  if (!b.fs->exists(FileHarness::kPath)) return "no base";
  std::unique_ptr<TCellStore> store = OpenBaseFile(FileHarness::kPath, false, *b.fs);
  const std::optional<TSealHeader> header = ReadSealHeader(*store);
  std::string kind = "plain";
  if (header) {
    const std::uint8_t variant = KeyFitsHeader(*header, *Key(0)) ? 0 : 1;
    kind = "encrypted with key " + std::to_string(variant);
    store = std::make_unique<TSealedCellStore>(std::move(store), Key(variant));
  }
  TProjector p(std::move(store), FileHarness::kPath);
  return kind + "\n" + pelinor::testing::Everything(p);
}

// Folders, notes, a buried note and a continuation of it, in a base
// encrypted with key variant 0 or plain.
void LivedFile(FileBase& b, TSealing sealing) {
  auto p = sealing == TSealing::Encrypted ? pelinor::testing::OpenSealedProjector(FileHarness::kPath, *b.fs, Key(0))
                                          : std::make_unique<TProjector>(FileHarness::kPath, "", true, *b.fs);
  TZIP root, a, first, buried, continued;
  p->GetRootZIP(root);
  p->CreateFolder(root, "A", a);
  p->CreateNote(a, _NoZIP, "first", first);
  p->SetNoteText(first, 1, "kept");
  p->CreateNote(a, first, "buried", buried);
  p->SetNoteText(buried, 1, "goes away");
  p->CreateNote(a, buried, "continued", continued);
  p->SetNoteText(continued, 1, "kept too, now continuing the first");
  p->Bury(buried);
}

FileCase SqueezeCase(TSealing sealing) {
  return {"squeeze", [sealing](FileBase& b) { LivedFile(b, sealing); },
          [sealing](FileBase& b) {
            QuietDialogs dialogs;
            const auto key = sealing == TSealing::Encrypted ? Key(0) : nullptr;
            if (!SqueezeBase(FileHarness::kPath, "", dialogs, *b.fs, key))
              throw std::runtime_error("squeeze reported a failure");
          },
          FileState, true, true};
}

// A change of protection: a failure reported, or a sync of the folder that
// failed after the new file took the name, counts as reported.
FileCase ProtectionCase(const char* name, TSealing from, TNewProtection to) {
  return {name, [from](FileBase& b) { LivedFile(b, from); },
          [from, to](FileBase& b) {
            const auto key = from == TSealing::Encrypted ? Key(0) : nullptr;
            if (ChangeProtection(*b.fs, FileHarness::kPath, key, to) != TFreshResult::Done)
              throw std::runtime_error("the change of protection reported a failure");
          },
          FileState, true, true};
}

TNewProtection Encryption(std::uint8_t variant) {
  TNewProtection p;
  p.Kind = TProtection::Encrypted;
  p.Key = Key(variant);
  p.Header = pelinor::testing::TestHeader(p.Key, variant);
  return p;
}

std::vector<FileCase> ProtectionCases() {
  TNewProtection none, scrambled;
  scrambled.Kind = TProtection::Scrambled;
  scrambled.Password = "NEW";
  return {ProtectionCase("encrypt a plain base", TSealing::Plain, Encryption(1)),
          ProtectionCase("encrypt a base anew", TSealing::Encrypted, Encryption(1)),
          ProtectionCase("open up an encrypted base", TSealing::Encrypted, none),
          ProtectionCase("an encrypted base to a scrambled password", TSealing::Encrypted, scrambled)};
}

class LogicCrashSafety : public ::testing::TestWithParam<TSealing> {};

INSTANTIATE_TEST_SUITE_P(Bases, LogicCrashSafety, ::testing::Values(TSealing::Plain, TSealing::Encrypted),
                         [](const auto& info) { return pelinor::testing::SealingName(info.param); });

}  // namespace

TEST_P(LogicCrashSafety, SqueezeCrashedAtEveryWrite) { FileHarness(OpenFile).Run(SqueezeCase(GetParam()), Fault::Crash); }

TEST_P(LogicCrashSafety, SqueezeWithAFailedWrite) { FileHarness(OpenFile).Run(SqueezeCase(GetParam()), Fault::Failure); }

// The squeeze makes its new base durable whatever the write-through option.
TEST_P(LogicCrashSafety, SqueezeThroughPowerCuts) {
  for (bool write_through : {true, false}) {
    SCOPED_TRACE(write_through ? "write-through" : "no write-through");
    FileHarness(OpenFile).WriteThrough(write_through).Run(SqueezeCase(GetParam()), Fault::PowerCut);
    FileHarness(OpenFile).WriteThrough(write_through).Run(SqueezeCase(GetParam()), Fault::SyncFailure);
  }
}

TEST_P(LogicCrashSafety, SavingANoteCrashedAtEveryWrite) {
  for (const CrashCase& c : kCases) {
    CrashHarness(LogicOpener(GetParam())).Run(c, Fault::Crash);
    if (HasFailure()) return;
  }
}

TEST_P(LogicCrashSafety, SavingANoteWithAFailedWrite) {
  for (const CrashCase& c : kCases) {
    CrashHarness(LogicOpener(GetParam())).Run(c, Fault::Failure);
    if (HasFailure()) return;
  }
}

TEST_P(LogicCrashSafety, SavingANoteThroughPowerCuts) {
  for (const CrashCase& c : kCases) {
    CrashHarness(LogicOpener(GetParam())).Run(c, Fault::PowerCut);
    if (HasFailure()) return;
  }
}

TEST_P(LogicCrashSafety, SavingANoteWithAFailedSync) {
  for (const CrashCase& c : kCases) {
    CrashHarness(LogicOpener(GetParam())).Run(c, Fault::SyncFailure);
    if (HasFailure()) return;
  }
}

// Encrypting a base, encrypting it anew and opening it up, crashed, failed
// and cut off by the power at each write: the name holds the old base or
// the new one, whole, and a change reported done survives.
TEST(ProtectionCrashSafety, CrashedAndFailedAtEveryWrite) {
  for (const FileCase& c : ProtectionCases()) {
    FileHarness(OpenFile).Run(c, Fault::Crash);
    FileHarness(OpenFile).Run(c, Fault::Failure);
    if (HasFailure()) return;
  }
}

TEST(ProtectionCrashSafety, DurableWhateverTheWriteThroughOption) {
  for (const FileCase& c : ProtectionCases()) {
    for (bool write_through : {true, false}) {
      SCOPED_TRACE(write_through ? "write-through" : "no write-through");
      FileHarness(OpenFile).WriteThrough(write_through).Run(c, Fault::PowerCut);
      FileHarness(OpenFile).WriteThrough(write_through).Run(c, Fault::SyncFailure);
      if (HasFailure()) return;
    }
  }
}
