// Squeezing a base: buried objects go, times and continuations survive.
#include <gtest/gtest.h>

#include <functional>

#include "logic/backup_files.h"
#include "logic_fixture.h"
#include "objectstore/store_check.h"
#include "storage/integrity_check.h"

namespace pelinor::testing {
namespace {

class SqueezeTest : public LogicTest {
 protected:
  // The backup file a squeeze makes today: the base path, ".bak." and the formatted day.
  std::string Day() { return std::string(kBase) + ".bak." + FormatBackupDay(platform::now()); }

  // Finds the alive child (note or folder) of folder by name.
  TZIP Child(const TZIP& folder, std::string_view name, std::uint8_t kind) {
    // Returns _NoZIP when no listed child has the name; callers test for it with IsNoZIP.
    auto list = logix->GetFolderContents(folder, kind);
    for (const TZIP& z : list->GetZIPs()) {
      if (U(logix->GetObjectName(z)) == name) return z;
    }
    return _NoZIP;
  }
};

TEST_F(SqueezeTest, BuriedObjectsGoTimesAndContinuationsSurvive) {
  Open();
  const TZIP a = Folder(Root(), "A");
  const TZIP b = Folder(Root(), "B");
  const TZIP sub = Folder(a, "sub");
  Note(b, "in buried folder");
  const TZIP kept = Note(a, "kept", 3, "text of kept");
  // Topic, participants and reminder are set through the editor and saved with the note, so the
  // squeeze must carry them across.
  logix->SetNoteTopic(W("тема"));
  logix->SetNoteParticipants(W("мы"));
  logix->SetNoteReminder(platform::now() + 2);
  ASSERT_TRUE(logix->SaveNote());
  const TZIP gone = Note(a, "gone");
  const TZIP first = Note(sub, "first");
  // middle continues first and last continues middle; burying middle then tests how the chain is
  // relinked.
  logix->NewNote(first);
  ASSERT_TRUE(logix->SaveNote());
  const TZIP middle = logix->NoteZIP();
  logix->NewNote(middle);
  logix->SetNoteName("last");
  ASSERT_TRUE(logix->SaveNote());
  const TZIP last = logix->NoteZIP();
  logix->NewNote(_NoZIP);
  logix->BuryObject(gone);
  logix->BuryObject(middle);
  // Burying folder B must also drop the note inside it.
  logix->BuryObject(b);
  // Fractional times show that the values survive exactly, not rounded.
  P().SetTimes(kept, 1000.25, 2000.5, 0);
  P().SetTimes(last, 3000, 4000, 0);
  P().SetTimes(sub, 500, 600, 0);
  // The base is closed first, because the squeeze works on the file.
  logix.reset();

  ASSERT_TRUE(SqueezeBase(kBase, "", dialogs, fs));
  EXPECT_TRUE(fs.exists(Day()));

  Open();
  EXPECT_TRUE(CheckObjectStore(P()).empty());
  EXPECT_TRUE(CheckEsfFile(kBase, fs).findings.empty());
  const TZIP new_a = Child(Root(), "A", kKindFolders);
  ASSERT_FALSE(IsNoZIP(new_a));
  EXPECT_TRUE(IsNoZIP(Child(Root(), "B", kKindFolders)));
  EXPECT_EQ(logix->GetFolderContents(Root(), kKindFolders)->Count(), 1);
  auto all_notes = P().GetChildren(Root(), true, kKindNotes);
  // gone, middle and the note in B are dropped; only kept, first and last remain.
  EXPECT_EQ(all_notes->Count(), 3);  // kept, first, last
  for (const TZIP& z : all_notes->GetZIPs()) EXPECT_TRUE(logix->IsAlive(z));

  const TZIP new_kept = Child(new_a, "kept", kKindNotes);
  ASSERT_FALSE(IsNoZIP(new_kept));
  const TNoteProperties p = logix->GetNoteProperties(new_kept);
  EXPECT_EQ(p.Created, 1000.25);
  EXPECT_EQ(p.Modified, 2000.5);
  EXPECT_EQ(p.Category, 3);
  EXPECT_NE(p.Reminder, 0);
  std::string text, name, topic, participants;
  logix->GetNoteTexts(new_kept, text, name, topic, participants);
  EXPECT_EQ(text, "text of kept");
  EXPECT_EQ(U(topic), "тема");
  EXPECT_EQ(U(participants), "мы");

  const TZIP new_sub = Child(new_a, "sub", kKindFolders);
  TDateTime created = 0, modified = 0, buried = 0;
  P().GetTimes(new_sub, created, modified, buried);
  EXPECT_EQ(created, 500);
  EXPECT_EQ(modified, 600);

  // The continuation of a buried note now continues that note's ancestor.
  const TZIP new_first = Child(new_sub, "first", kKindNotes);
  const TZIP new_last = Child(new_sub, "last", kKindNotes);
  ASSERT_FALSE(IsNoZIP(new_last));
  TZIP ancestor;
  P().GetAncestor(new_last, ancestor);
  EXPECT_TRUE(SameZIP(ancestor, new_first));
  // last keeps its own creation time although its ancestor changed.
  EXPECT_EQ(logix->GetNoteProperties(new_last).Created, 3000);
}

// Names and texts 1251 cannot hold, in folders at two depths and in a note
// of each: a squeeze keeps every one of them exactly.
TEST_F(SqueezeTest, ExactNamesOfFoldersAndTextsOfNotesSurvive) {
  // inner2 is empty, so an empty second name must stay empty rather than take another value.
  const std::string outer = "Сәлем 👋", outer2 = "Ἀθῆναι", inner = "你好 👩‍👩‍👧", inner2 = "";
  const std::string note_name = "שלום 👍🏽", topic = "Բարեւ", participants = "ქართული",
                    text = "Привет 👋 你好\r\nこんにちは";
  Open();
  TZIP a, b;
  P().CreateFolderUtf8(Root(), outer, a);
  P().SetNamesUtf8(a, outer, outer2);
  P().CreateFolderUtf8(a, inner, b);
  // The same note goes into each folder so that both depths are checked.
  for (const TZIP& folder : {a, b}) {
    TZIP note;
    P().CreateNoteUtf8(folder, _NoZIP, note_name, note);
    P().SetTopicUtf8(note, topic, participants);
    P().SetNoteTextUtf8(note, 1, text);
  }
  // Checked before squeezing, so a failed write is not mistaken for a loss in the squeeze.
  ASSERT_EQ(P().ErrorText(), "");
  logix.reset();

  ASSERT_TRUE(SqueezeBase(kBase, "", dialogs, fs));

  Open();
  EXPECT_TRUE(CheckObjectStore(P()).empty());
  // Expects exactly one child and returns _NoZIP when there is none, so the checks that follow
  // fail rather than the lookup.
  const auto only_child = [&](const TZIP& folder, std::uint8_t kind) {
    const auto zips = P().GetChildren(folder, false, kind)->GetZIPs();
    EXPECT_EQ(zips.size(), 1u);
    return zips.empty() ? _NoZIP : zips.front();
  };
  const TZIP new_a = only_child(Root(), kKindFolders);
  const TZIP new_b = only_child(new_a, kKindFolders);
  std::string name, name2;
  P().GetNamesUtf8(new_a, name, name2);
  EXPECT_EQ(name, outer);
  EXPECT_EQ(name2, outer2);
  P().GetNamesUtf8(new_b, name, name2);
  EXPECT_EQ(name, inner);
  EXPECT_EQ(name2, inner2);
  for (const TZIP& folder : {new_a, new_b}) {
    const TZIP note = only_child(folder, kKindNotes);
    EXPECT_EQ(StoredExactly(note), (TExactNote{note_name, topic, participants, text}));
  }
}

TEST_F(SqueezeTest, BackupNamesAreNumberedWhenTheDayIsTaken) {
  Open();
  logix.reset();
  // The day name and ".#1" are taken by files with distinct contents; the squeeze must pick ".#2"
  // and leave the day file's byte untouched, then ".#3" on the next run.
  fs.bytes(Day()) = {1};
  fs.bytes(Day() + ".#1") = {2};
  ASSERT_TRUE(SqueezeBase(kBase, "", dialogs, fs));
  EXPECT_TRUE(fs.exists(Day() + ".#2"));
  EXPECT_EQ(fs.bytes(Day()), std::vector<std::uint8_t>{1});
  ASSERT_TRUE(SqueezeBase(kBase, "", dialogs, fs));
  EXPECT_TRUE(fs.exists(Day() + ".#3"));
  Open();
  // The base still opens after two squeezes in a row.
  EXPECT_FALSE(IsNoZIP(Root()));
}

TEST_F(SqueezeTest, PasswordSurvives) {
  Open();
  logix->SetPassword("secret");
  logix.reset();
  ASSERT_TRUE(SqueezeBase(kBase, "", dialogs, fs));
  // The prompt on reopening shows the squeezed base still asks for the password.
  dialogs.ExpectPassword("secret");
  Open();
  EXPECT_EQ(logix->GetPassword(), "secret");
}

// The file system of the test, pausing just before the squeezed file takes
// the base's name: another writer gets its chance there.
class PauseBeforeReplacing final : public platform::FileSystem {
 public:
  // Forwards every call to the inner file system; only a rename onto kBase runs the pause first.
  PauseBeforeReplacing(platform::FileSystem& inner, std::function<void()> pause)
      : inner_(inner), pause_(std::move(pause)) {}
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode, bool write_through,
                                       int& error) override {
    return inner_.open(path, mode, write_through, error);
  }
  bool exists(const std::string& path) override { return inner_.exists(path); }
  int remove(const std::string& path) override { return inner_.remove(path); }
  int rename(const std::string& from, const std::string& to) override {
    if (to == kBase) pause_();
    return inner_.rename(from, to);
  }
  int sync_dir(const std::string& path) override { return inner_.sync_dir(path); }

 private:
  platform::FileSystem& inner_;
  std::function<void()> pause_;
};

// A writer that comes while the squeeze runs is refused until the squeezed
// file has the name; a note it reports saved is never left behind in the
// replaced file.
TEST_F(SqueezeTest, ANoteSavedWhileTheSqueezeRunsIsNeverLost) {
  Open();
  Note(Root(), "first");
  logix.reset();
  bool refused = false, saved = false;
  PauseBeforeReplacing pausing(fs, [&] {
    TScriptedDialogs other_dialogs;
    try {
      // Opening the base while the squeeze holds it must throw ELogixOpenError, which marks the
      // writer as refused.
      TGUILogix other(kBase, "", false, other_dialogs, {}, NoBackup(), fs);
      auto list = other.GetFolderContents(other.GetRootFolder(), kKindNotes);
      other.SetNoteList(*list, other.GetRootFolder());
      other.NewNote(_NoZIP);
      other.SetNoteName(W("Важная"));
      saved = other.SaveNote();
    } catch (const ELogixOpenError&) {
      refused = true;
    }
  });
  ASSERT_TRUE(SqueezeBase(kBase, "", dialogs, pausing));
  EXPECT_TRUE(refused);
  Open();
  auto notes = logix->GetFolderContents(Root(), kKindNotes);
  // If the other writer reported its note saved, the note must be in the squeezed base, making two
  // notes; otherwise only the first.
  EXPECT_EQ(notes->Count(), saved ? 2 : 1);
}

TEST_F(SqueezeTest, MissingBaseIsReported) {
  dialogs.Expect("Операция не выполнена");
  EXPECT_FALSE(SqueezeBase("/bases/missing.esf", "", dialogs, fs));
  // A failed squeeze must not create the missing base.
  EXPECT_FALSE(fs.exists("/bases/missing.esf"));
}

}  // namespace
}  // namespace pelinor::testing
