// A schedule whose reminder, expiry and category all differ arrives
// unchanged on every path by which the logic writes one: a swapped pair
// would show here.
#include <gtest/gtest.h>

#include <functional>

#include "logic/import_notes.h"
#include "logic_fixture.h"
#include "scripted_transfer.h"

namespace pelinor::testing {
namespace {

constexpr const char* kOther = "/bases/other.esf";
const TNoteSchedule kSchedule{.Reminder = 46001.25, .Expiry = 46005.5, .Category = 3};

class ScheduleTest : public LogicTest {
 public:
  void SetUp() override { Open(); }

  TNoteSchedule Stored(const TZIP& note) {
    TNoteSchedule s;
    P().GetSchedule(note, s);
    EXPECT_EQ(P().ErrorText(), "");
    return s;
  }

  // The only note of the base (below the root, any folder).
  TZIP OnlyNote() {
    auto notes = P().GetChildren(Root(), true, kKindNotes);
    EXPECT_EQ(notes->Count(), 1);
    TZIP z;
    notes->GetItem(0, z);
    return z;
  }

  // A note with the schedule in the other base; its creation time matches
  // the current base's note when match is given.
  void ImportFrom(const TZIP* match) {
    {
      TProjector other(kOther, "", true, fs);
      TZIP root, z;
      other.GetRootZIP(root);
      other.CreateNote(root, _NoZIP, match ? logix->GetObjectName(*match) : "imported", z);
      other.SetSchedule(z, kSchedule);
      if (match) {  // a newer version of the current note
        const TNoteProperties p = logix->GetNoteProperties(*match);
        other.SetTimes(z, p.Created, p.Modified + 1, 0);
      }
    }
    TProjector other(kOther, "", false, fs);
    TScriptedTransfer transfer;
    if (!match) transfer.adds = {true};
    dialogs.Expect("Импорт выполнен успешно");
    TImportCounts counts;
    ImportNotes(&other, &P(), dialogs, transfer, &counts);
    EXPECT_EQ(counts.Updated + counts.Added, 1);
    transfer.VerifyDone();
  }
};

TEST_F(ScheduleTest, EveryPathKeepsTheThreeValuesApart) {
  struct Path {
    const char* name;
    std::function<TZIP(ScheduleTest&)> write;  // returns the note to read back
  };
  const Path paths[] = {
      {"properties of a stored note",
       [](ScheduleTest& t) {
         const TZIP z = t.Note(t.Root(), "n");
         TNoteProperties p = t.logix->GetNoteProperties(z);
         static_cast<TNoteSchedule&>(p) = kSchedule;
         t.logix->SetNoteProperties(z, p);
         return z;
       }},
      {"properties saved with a new note",
       [](ScheduleTest& t) {
         t.logix->SetNoteList(TZIPList(), t.Root());
         t.logix->NewNote(_NoZIP);
         TNoteProperties p = t.logix->GetNoteProperties(_NoZIP);
         static_cast<TNoteSchedule&>(p) = kSchedule;
         t.logix->SetNoteProperties(_NoZIP, p);
         EXPECT_TRUE(t.logix->SaveNote());
         EXPECT_EQ(t.logix->Schedule(), kSchedule);
         return t.logix->NoteZIP();
       }},
      {"squeezed",
       [](ScheduleTest& t) {
         t.P().SetSchedule(t.Note(t.Root(), "n"), kSchedule);
         t.logix.reset();
         EXPECT_TRUE(SqueezeBase(kBase, "", t.dialogs, t.fs));
         t.Open();
         return t.OnlyNote();
       }},
      {"added by a sync",
       [](ScheduleTest& t) {
         t.ImportFrom(nullptr);
         return t.OnlyNote();
       }},
      {"updated by a sync",
       [](ScheduleTest& t) {
         const TZIP z = t.Note(t.Root(), "n");
         t.ImportFrom(&z);
         return z;
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    fs.remove(kBase);
    fs.remove(kOther);
    Open();
    const TZIP z = path.write(*this);
    logix->NewNote(_NoZIP);  // the properties come from the base, not the buffer
    EXPECT_EQ(Stored(z), kSchedule);
    EXPECT_EQ(static_cast<TNoteSchedule>(logix->GetNoteProperties(z)), kSchedule);
  }
}

}  // namespace
}  // namespace pelinor::testing
