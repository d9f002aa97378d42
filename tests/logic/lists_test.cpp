// The reminder list and the deletion queue.
#include <gtest/gtest.h>

#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

// Each test opens a base, makes folder "A" under the root and keeps the start of the current day
// in today, so tests can place times as fractions of a day from it.
class ListsTest : public LogicTest {
 protected:
  void SetUp() override {
    Open();
    folder = Folder(Root(), "A");
    today = platform::date_of(platform::now());
  }
  // Makes a stored note through Note and then writes its reminder and expiry through the
  // properties; a reminder of 0, as the "none" case shows, keeps a note out of the reminder list.
  TZIP NoteWith(std::string_view name, TDateTime reminder, TDateTime expiry) {
    const TZIP z = Note(folder, name);
    TNoteProperties p = logix->GetNoteProperties(z);
    p.Reminder = reminder;
    p.Expiry = expiry;
    logix->SetNoteProperties(z, p);
    return z;
  }
  // Gives the UTF-8 names in the list's own order, so the tests that compare them directly also
  // check the sorting.
  std::vector<std::string> Names(TZIPList& list) {
    std::vector<std::string> names;
    for (const TZIP& z : list.GetZIPs()) names.push_back(U(logix->GetObjectName(z)));
    return names;
  }
  TZIP folder;
  TDateTime today = 0;
};

// today + 23.0/24 is 23:00 today, which is still ahead but counts because its day has begun;
// "tomorrow" does not, and neither do the buried note or the one with no reminder.
TEST_F(ListsTest, ReminderListHoldsAliveNotesWhoseDayHasBegun) {
  NoteWith("tonight", today + 23.0 / 24, 0);
  NoteWith("yesterday", today - 0.5, 0);
  NoteWith("tomorrow", today + 1, 0);
  NoteWith("none", 0, 0);
  const TZIP buried = NoteWith("buried", today - 2, 0);
  logix->BuryObject(buried);
  logix->NewNote(_NoZIP);
  logix->BuildReminderList();
  std::vector<std::string> names = Names(logix->ReminderList());
  // Sorted here because the list order depends on the sort settings, which the next test checks.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tonight", "yesterday"}));

  // Setting the reminder of the edited note takes it out of the list.
  logix->SetNoteList(logix->ReminderList(), RemindersZIP);
  // The list is made the current one, so the edited note is now in it; moving its reminder five
  // days ahead drops it and leaves 1 of the 2.
  logix->SetNoteReminder(today + 5);
  EXPECT_EQ(logix->ReminderList().Count(), 1);
}

// No list is built by hand here: reopening the base builds both lists. "c" stays out of the queue
// because its expiry is three days ahead, and out of the reminder list because its reminder is 0.
TEST_F(ListsTest, ListsAreOpenedWithTheBaseAndSortedByTheSettings) {
  NoteWith("b", today - 1, today - 1);
  NoteWith("a", today - 1, today - 1);
  NoteWith("c", 0, today + 3);
  TSettingsRec settings;
  settings.SortBy = kSortNameTopic;
  // Reopens the same base, kept in the fixture's memory file system, with the new sort settings;
  // "a" comes before "b" by name although it was made later.
  Open(NoBackup(), settings);
  EXPECT_EQ(Names(logix->ReminderList()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Names(logix->DeletionQueue()), (std::vector<std::string>{"a", "b"}));
  // Inverting the sort turns a, b into b, a.
  settings.InvertSortSequence = true;
  Open(NoBackup(), settings);
  EXPECT_EQ(Names(logix->DeletionQueue()), (std::vector<std::string>{"b", "a"}));
}

TEST_F(ListsTest, BuryingTheQueueBuriesOnlyWhatHasExpired) {
  // now - 0.01 of a day is about 14 minutes ago; "later" is one hour ahead.
  const TZIP expired = NoteWith("expired", 0, platform::now() - 0.01);
  const TZIP later = NoteWith("later", 0, platform::now() + 1.0 / 24);
  logix->NewNote(_NoZIP);
  logix->DeletionQueue().Add(expired);
  logix->DeletionQueue().Add(later);
  logix->DeletionQueue().Add(folder);  // not a note: passed over
  // The folder is passed over and stays alive, the note not yet due stays alive, and the queue is
  // emptied either way.
  logix->BuryExpiredNotes();
  EXPECT_FALSE(logix->IsAlive(expired));
  EXPECT_TRUE(logix->IsAlive(later));
  EXPECT_TRUE(logix->IsAlive(folder));
  EXPECT_EQ(logix->DeletionQueue().Count(), 0);
}

TEST_F(ListsTest, SettingTheExpiryTakesTheNoteOutOfTheQueue) {
  // After NoteWith the edit buffer still holds z (Note returns NoteZIP after saving), so
  // SetNoteExpiry below acts on z.
  const TZIP z = NoteWith("n", 0, today - 1);
  logix->BuildDeletionQueue();
  ASSERT_EQ(logix->DeletionQueue().IndexOf(z), 0);
  logix->SetNoteExpiry(today + 30);
  EXPECT_EQ(logix->DeletionQueue().Count(), 0);
}

}  // namespace
}  // namespace pelinor::testing

namespace pelinor::testing {
namespace {

// A reminder that comes due while the base stays open is announced once,
// whether it was ahead at opening or set later; a buried note or one whose
// reminder moved is not announced at the old time.
TEST_F(ListsTest, RemindersComingDueAreAnnouncedOnce) {
  const TDateTime now = platform::now();
  const TDateTime hour = 1.0 / 24;
  NoteWith("past", now - hour, 0);
  NoteWith("at opening", now + hour, 0);
  const TZIP buried = NoteWith("buried", now + hour, 0);
  const TZIP moved = NoteWith("moved", now + hour, 0);
  // Reopening reads the reminders afresh at this moment; "past" is already due then and is never
  // announced.
  Open();
  logix->BuryObject(buried);
  TNoteProperties p = logix->GetNoteProperties(moved);
  p.Reminder = now + 3 * hour;
  logix->SetNoteProperties(moved, p);
  // Set after opening, at +2 hours, it is still announced.
  NoteWith("set later", now + 2 * hour, 0);

  const auto names = [this](const std::vector<TZIP>& notes) {
    std::vector<std::string> result;
    for (const TZIP& z : notes) result.push_back(U(logix->GetObjectName(z)));
    return result;
  };
  // Nothing is due at the opening time itself.
  EXPECT_TRUE(logix->TakeRemindersComingDue(now).empty());
  // At +1.5 hours only "at opening" is due: the buried note is left out, and "moved" now falls at
  // +3 hours.
  EXPECT_EQ(names(logix->TakeRemindersComingDue(now + 1.5 * hour)),
            (std::vector<std::string>{"at opening"}));
  // A second call at the same time gives nothing, since each reminder is taken once.
  EXPECT_TRUE(logix->TakeRemindersComingDue(now + 1.5 * hour).empty());
  // At +5 hours the two remaining reminders come in order of their times: +2 hours, then +3 hours.
  EXPECT_EQ(names(logix->TakeRemindersComingDue(now + 5 * hour)),
            (std::vector<std::string>{"set later", "moved"}));
  // Taking a reminder does not remove its note from the reminder list.
  EXPECT_GE(logix->ReminderList().IndexOf(moved), 0);
}

}  // namespace
}  // namespace pelinor::testing
