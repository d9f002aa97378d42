// The change reports the logic gives its listener, and the sort of a folder
// staying true to the base while the logic keeps what it read of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

// Writes each report as a line, the objects by their names in the base.
class TRecordingListener : public TChangeListener {
 public:
  // name_of turns a ZIP into the text a line shows. The fixture passes its NameOf, which reads the
  // name when the report arrives, so a renamed object is logged by its new name (for example
  // "changed B2").
  explicit TRecordingListener(std::function<std::string(const TZIP&)> name_of)
      : name_of_(std::move(name_of)) {}
  void ObjectChanged(const TZIP& z) override { Log("changed " + name_of_(z)); }
  // Logged as "added <object> in <folder>". The expected lines in the command table are written in
  // exactly this shape.
  void ObjectAdded(const TZIP& z, const TZIP& folder) override {
    Log("added " + name_of_(z) + " in " + name_of_(folder));
  }
  void ObjectBuried(const TZIP& z) override { Log("buried " + name_of_(z)); }
  // Logged as "moved <object> <from>><to>", for example "moved n A>B2" when the pocket is inserted
  // into the renamed folder B.
  void ObjectMoved(const TZIP& z, const TZIP& from, const TZIP& to) override {
    Log("moved " + name_of_(z) + " " + name_of_(from) + ">" + name_of_(to));
  }
  void PlaceChanged(const TZIP& place) override { Log("place " + name_of_(place)); }
  void BaseReplaced() override { Log("replaced"); }

  // Public so a test can clear it before a command and compare it whole afterwards. It keeps
  // growing until cleared.
  std::vector<std::string> lines;

 private:
  void Log(const std::string& line) { lines.push_back(line); }
  std::function<std::string(const TZIP&)> name_of_;
};

class ChangesTest : public LogicTest {
 protected:
  // The listener is attached last, so the folders and notes made here are never reported. Every
  // test starts with A holding the notes n and m, and with B empty.
  void SetUp() override {
    Open();
    a = Folder(Root(), "A");
    b = Folder(Root(), "B");
    n = Note(a, "n");
    m = Note(a, "m");
    logix->SetChangeListener(&listener);
  }
  // The listener is detached before the base fixture tears down, so nothing done then is reported
  // into this fixture's listener.
  void TearDown() override {
    logix->SetChangeListener(nullptr);
    LogicTest::TearDown();
  }
  // The pocket, the reminder list, the recycle bin and the root are matched first and given fixed
  // words. Any other ZIP is named by its first name as the projector holds it now.
  std::string NameOf(const TZIP& z) {
    if (SameZIP(z, PocketZIP)) return "pocket";
    if (SameZIP(z, RemindersZIP)) return "reminders";
    if (SameZIP(z, RecycleZIP)) return "recycle";
    if (SameZIP(z, Root())) return "root";
    std::string name, name2;
    P().GetNames(z, name, name2);
    return U(name);
  }
  // The notes of folder sorted by name, by their names.
  std::vector<std::string> SortedByName(const TZIP& folder) {
    // Read fresh from the logic on each call, so the result shows what the sort makes of the base
    // at that moment.
    auto list = logix->GetFolderContents(folder, kKindNotes);
    logix->SortNoteList(*list, kSortNameTopic, false, false);
    std::vector<std::string> names;
    for (const TZIP& z : list->GetZIPs()) names.push_back(NameOf(z));
    return names;
  }
  TRecordingListener listener{[this](const TZIP& z) { return NameOf(z); }};
  TZIP a, b, n, m;
};

TEST_F(ChangesTest, EachCommandReportsWhatItChanged) {
  using Lines = std::vector<std::string>;
  // When message is set, that dialog title is expected before the command runs. When it is null,
  // no dialog is expected.
  struct Case {
    const char* what;
    std::function<void()> command;
    Lines reports;
    const char* message = nullptr;  // the title of the message the command shows
  };
  const platform::TDateTime now = platform::now();
  // The cases run in this order against one base and depend on each other. B is renamed to B2
  // before the pocket is moved into it. m is buried, brought back (which is also expected to
  // report as "buried m") and buried again, so the fourth bury has nothing to do. The expiry at
  // +30 makes the reminder at +60 a refusal. A repeated pocket command expects no report.
  const Case cases[] = {
      {"a stored note saved",
       [&] {
         // GoToNote takes an index into the current note list, so n is looked up there to make it
         // the edited note.
         logix->GoToNote(logix->NoteList().IndexOf(n));
         logix->SetNoteText(W("новый текст"));
         logix->SaveNote();
       },
       {"changed n"}},
      {"a new note saved",
       [&] {
         // The note is made with _NoZIP as its folder, and the expected report places k in A.
         logix->NewNote(_NoZIP);
         logix->SetNoteName(W("k"));
         logix->SaveNote();
       },
       {"added k in A"}},
      {"a folder made", [&] { logix->CreateFolder(a, W("C")); }, {"added C in A"}},
      {"a folder renamed", [&] { logix->RenameObject(b, W("B2")); }, {"changed B2"}},
      {"a note buried", [&] { logix->BuryObject(m); }, {"buried m", "place recycle"}},
      {"a note brought back", [&] { logix->ResurrectObject(m); }, {"buried m", "place recycle"}},
      {"a buried note buried again", [&] { logix->BuryObject(m); }, {"buried m", "place recycle"}},
      {"nothing to bury again", [&] { logix->BuryObject(m); }, {}},
      {"a category set",
       [&] {
         TNoteProperties p = logix->GetNoteProperties(n);
         p.Category = 3;
         logix->SetNoteProperties(n, p);
       },
       {"changed n"}},
      {"the edited note's reminder",
       [&] {
         logix->GoToNote(logix->NoteList().IndexOf(n));
         logix->SetNoteReminder(now + 3);
       },
       {"changed n", "place reminders"}},
      {"the edited note's expiry", [&] { logix->SetNoteExpiry(now + 30); },
       {"changed n", "place recycle"}},
      {"a reminder after the expiry", [&] { logix->SetNoteReminder(now + 60); }, {},
       "Неверное время напоминания"},
      {"into the pocket", [&] { logix->AddToPocket(n); }, {"place pocket"}},
      {"into the pocket again", [&] { logix->AddToPocket(n); }, {}},
      {"the root refused by the pocket", [&] { logix->AddToPocket(Root()); }, {}},
      {"the pocket into a folder", [&] { logix->InsertPocketInto(b); }, {"moved n A>B2"}},
      {"out of the pocket", [&] { logix->RemoveFromPocket(n); }, {"place pocket"}},
      {"what is not in the pocket", [&] { logix->RemoveFromPocket(n); }, {}},
      {"found notes into the pocket",
       [&] {
         TZIPList found;
         found.Add(n);
         logix->AddFoundToPocket(found, true);
       },
       {"place pocket"}},
      {"the pocket emptied", [&] { logix->ClearPocket(); }, {"place pocket"}},
      {"the reminder list built", [&] { logix->BuildReminderList(); }, {"place reminders"}},
      {"the deletion queue built", [&] { logix->BuildDeletionQueue(); }, {"place recycle"}},
      {"a foreign change", [&] { logix->ObjectsChangedIn(a); }, {"place A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.message != nullptr) dialogs.Expect(c.message);
    // Cleared before each command, so only that command's reports are compared.
    listener.lines.clear();
    c.command();
    EXPECT_EQ(listener.lines, c.reports);
  }
}

TEST_F(ChangesTest, ExpiredNotesBuriedAreReportedOneByOne) {
  for (const TZIP& z : {n, m}) {
    // Both notes get an expiry before now, so the deletion queue treats them as expired.
    TNoteProperties p = logix->GetNoteProperties(z);
    p.Expiry = platform::now() - 2;
    logix->SetNoteProperties(z, p);
  }
  // The queue is built first so BuryExpiredNotes has the two notes to bury. The queue's own report
  // is cleared on the next line.
  logix->BuildDeletionQueue();
  listener.lines.clear();
  logix->BuryExpiredNotes();
  std::vector<std::string> reports = listener.lines;
  // Sorted because the order in which the notes are buried is not fixed. The bin's place change is
  // expected once, not once per note.
  std::sort(reports.begin(), reports.end());
  EXPECT_EQ(reports, (std::vector<std::string>{"buried m", "buried n", "place recycle"}));
}

// The sort reads what the base holds now, however the name changed: a
// rename, a save of the edit buffer, a change through the projector told
// afterwards.
TEST_F(ChangesTest, SortFollowsEveryRename) {
  ASSERT_EQ(SortedByName(a), (std::vector<std::string>{"m", "n"}));
  // The edit buffer must hold m, since the buffer save below renames whichever note it holds.
  ASSERT_TRUE(SameZIP(logix->NoteZIP(), m));
  logix->RenameObject(n, W("x"));
  EXPECT_EQ(SortedByName(a), (std::vector<std::string>{"m", "x"}));

  // Renames m through the edit buffer. The sort must show "z" even though the base changes only at
  // SaveNote.
  logix->SetNoteName(W("z"));
  ASSERT_TRUE(logix->SaveNote());
  EXPECT_EQ(SortedByName(a), (std::vector<std::string>{"x", "z"}));

  std::string name, name2;
  P().GetNames(n, name, name2);
  // The name is written straight through the projector, behind the logic's back.
  // ObjectsChangedIn(a) then tells the logic, and the sort must pick up "zz".
  P().SetNames(n, W("zz"), name2);
  logix->ObjectsChangedIn(a);
  EXPECT_EQ(SortedByName(a), (std::vector<std::string>{"z", "zz"}));
}

TEST_F(ChangesTest, SortDropsANoteOnceBuried) {
  ASSERT_EQ(SortedByName(a), (std::vector<std::string>{"m", "n"}));
  // m drops out of A's list once buried and comes back in its old place after resurrection.
  logix->BuryObject(m);
  EXPECT_EQ(SortedByName(a), (std::vector<std::string>{"n"}));
  logix->ResurrectObject(m);
  EXPECT_EQ(SortedByName(a), (std::vector<std::string>{"m", "n"}));
}

}  // namespace
}  // namespace pelinor::testing
