// The reminder list and the deletion queue the program offers at opening.
#include "logic/gui_logix.h"

namespace pelinor {

// Walks the notes from the last to the first, as the lists and the known
// topics are built in that order. The first unreadable note is reported;
// the others still count.
bool TGUILogix::ForEachNote(const TNoteVisitor& visit) {
  if (!FProjector) return false;
  TZIP root;
  FProjector->GetRootZIP(root);
  if (CheckError()) return false;
  auto all = FProjector->GetChildren(root, true, kKindNotes);
  bool failed = false;
  const std::vector<TZIP>& items = all->GetZIPs();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TObjectProperties p;
    FProjector->GetProperties(*it, p);
    if (!FProjector->ErrorText().empty()) {
      if (!failed) CheckError();
      failed = true;
      continue;
    }
    visit(*it, p);
  }
  return true;
}

// A note enters a list at midnight at the start of its day.
bool TGUILogix::IsDue(const TObjectProperties& p, TDateTime due, TDateTime now) {
  return p.Buried == 0 && due != 0 && platform::date_of(due) < now;
}

void TGUILogix::BuildDueList(TZIPList& list, bool by_reminder) {
  list.Clear();
  if (by_reminder) FComingReminders.Clear();
  const TDateTime now = platform::now();
  const bool read = ForEachNote([&](const TZIP& z, const TObjectProperties& p) {
    if (IsDue(p, by_reminder ? p.Reminder : p.Expiry, now)) list.Add(z);
    if (by_reminder) WatchIfAhead(z, p, now);
  });
  if (read) SortNoteList(list, FSettings.SortBy, FSettings.InvertSortSequence, false);
}

void TGUILogix::BuildReminderList() { BuildDueList(FReminderList, true); }

void TGUILogix::WatchIfAhead(const TZIP& note, const TObjectProperties& p, TDateTime now) {
  if (p.Buried == 0 && p.Reminder > now) FComingReminders.WatchNew(note, p.Reminder);
}

void TGUILogix::WatchReminder(const TZIP& note, TDateTime reminder) {
  if (reminder != 0 && reminder > platform::now()) {
    FComingReminders.Watch(note, reminder);
  } else {
    FComingReminders.Forget(note);
  }
}

// A note that was buried or got another reminder since it was watched is
// not announced; one whose reminder moved further ahead is watched again.
std::vector<TZIP> TGUILogix::TakeRemindersComingDue(TDateTime now) {
  std::vector<TZIP> due;
  if (!FProjector) return due;
  for (const auto& [z, when] : FComingReminders.TakeDue(now)) {
    TObjectProperties p;
    FProjector->GetProperties(z, p);
    if (!FProjector->ErrorText().empty() || p.Buried != 0 || p.Reminder != when) continue;
    if (FReminderList.IndexOf(z) < 0) FReminderList.Add(z);
    due.push_back(z);
  }
  return due;
}

void TGUILogix::BuildDeletionQueue() { BuildDueList(FDeletionQueue, false); }

void TGUILogix::BuryExpiredNotes() {
  if (FProjector) {
    const TDateTime now = platform::now();
    for (const TZIP& z : FDeletionQueue.GetZIPs()) {
      if (z.CellType != kCellNote) continue;
      TNoteSchedule schedule;
      FProjector->GetSchedule(z, schedule);
      if (CheckError()) break;
      if (schedule.Category == kCategoryUnforgettable || !(now > schedule.Expiry)) continue;
      FProjector->Bury(z);
      if (CheckError()) break;
    }
  }
  FDeletionQueue.Clear();
}

}  // namespace pelinor
