// The reminder list and the deletion queue the program offers at opening.
#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "logic/damage_tally.h"
#include "logic/gui_logix.h"

namespace pelinor {

// Walks the notes from the last to the first, as the lists and the known
// topics are built in that order. The notes are read in the order they
// were made, close to their order in the file, so a walk over a large base
// reads the file forwards instead of jumping from folder to folder. The
// unreadable notes go to the damage tally of the opening or command when
// there is one; else the first of them is reported. The others still count.
bool TGUILogix::ForEachNote(const TNoteVisitor& visit) {
  if (!FProjector) return false;
  TZIP root;
  FProjector->GetRootZIP(root);
  if (CheckError()) return false;
  auto all = FProjector->GetChildren(root, true, kKindNotes);
  const std::vector<TZIP>& items = all->GetZIPs();
  FProjector->PrepareToReadAll();
  FSortFacts.reserve(items.size());
  std::vector<std::size_t> made_order(items.size());
  std::iota(made_order.begin(), made_order.end(), std::size_t{0});
  std::sort(made_order.begin(), made_order.end(),
            [&](std::size_t a, std::size_t b) { return items[a].Name < items[b].Name; });
  std::unordered_set<std::string> topics;  // each topic kept once
  std::vector<TNoteFacts> facts(items.size());
  for (std::size_t i : made_order) {
    TObjectProperties p;
    FProjector->GetProperties(items[i], p);
    if (!FProjector->ErrorText().empty()) continue;
    KeepSortFacts(items[i], p);
    facts[i] = {p.Reminder, p.Expiry, p.Buried, &*topics.insert(std::move(p.Topic)).first};
  }
  int unreadable = 0;
  for (std::size_t i = items.size(); i-- > 0;) {
    if (facts[i].Topic != nullptr) {
      visit(items[i], facts[i]);
    } else if (++unreadable == 1 && !TDamageTally::CountUnreadable(0)) {
      TObjectProperties p;
      FProjector->GetProperties(items[i], p);  // the error again, to tell it
      CheckError();
    }
  }
  TDamageTally::CountUnreadable(unreadable);
  return true;
}

// A note enters a list at midnight at the start of its day.
bool TGUILogix::IsDue(const TNoteFacts& n, TDateTime due, TDateTime now) {
  return n.Buried == 0 && due != 0 && platform::date_of(due) < now;
}

void TGUILogix::BuildDueList(TZIPList& list, bool by_reminder) {
  list.Clear();
  if (by_reminder) FComingReminders.Clear();
  const TDateTime now = platform::now();
  const bool read = ForEachNote([&](const TZIP& z, const TNoteFacts& n) {
    if (IsDue(n, by_reminder ? n.Reminder : n.Expiry, now)) list.Add(z);
    if (by_reminder) WatchIfAhead(z, n, now);
  });
  if (read) SortNoteList(list, FSettings->SortBy, FSettings->InvertSortSequence, false);
}

void TGUILogix::BuildReminderList() {
  BuildDueList(FReminderList, true);
  TellPlace(RemindersZIP);
}

void TGUILogix::WatchIfAhead(const TZIP& note, const TNoteFacts& n, TDateTime now) {
  if (n.Buried == 0 && n.Reminder > now) FComingReminders.WatchNew(note, n.Reminder);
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
  if (!due.empty()) TellPlace(RemindersZIP);
  return due;
}

void TGUILogix::BuildDeletionQueue() {
  BuildDueList(FDeletionQueue, false);
  TellPlace(RecycleZIP);
}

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
      TellBuried(z);
    }
  }
  FDeletionQueue.Clear();
  TellPlace(RecycleZIP);
}

}  // namespace pelinor
