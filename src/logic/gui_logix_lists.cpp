// The reminder list and the deletion queue the program offers at opening.
#include "logic/gui_logix.h"

namespace pelinor {

// Walks the notes from the last to the first, as the lists and the known
// topics are built in that order. The first unreadable note is reported;
// the others still count.
bool TGUILogix::ReadAllNotes(TNoteData& notes) {
  notes.clear();
  if (!FProjector) return false;
  TZIP root;
  FProjector->GetRootZIP(root);
  if (CheckError()) return false;
  auto all = FProjector->GetChildren(root, true, kKindNotes);
  bool failed = false;
  const std::vector<TZIP>& items = all->GetZIPs();
  notes.reserve(items.size());
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TObjectProperties p;
    FProjector->GetProperties(*it, p);
    if (!FProjector->ErrorText().empty()) {
      if (!failed) CheckError();
      failed = true;
      continue;
    }
    notes.emplace_back(*it, std::move(p));
  }
  return true;
}

// A note enters the list at midnight at the start of its day.
void TGUILogix::FillDueList(TZIPList& list, const TNoteData& notes, bool by_reminder) {
  list.Clear();
  const TDateTime now = platform::now();
  for (const auto& [z, p] : notes) {
    const TDateTime due = by_reminder ? p.Reminder : p.Expiry;
    if (p.Buried == 0 && due != 0 && platform::date_of(due) < now) list.Add(z);
  }
  SortNoteList(list, FSettings.SortBy, FSettings.InvertSortSequence, false);
}

void TGUILogix::BuildReminderList() {
  TNoteData notes;
  FReminderList.Clear();
  if (ReadAllNotes(notes)) FillDueList(FReminderList, notes, true);
}

void TGUILogix::BuildDeletionQueue() {
  TNoteData notes;
  FDeletionQueue.Clear();
  if (ReadAllNotes(notes)) FillDueList(FDeletionQueue, notes, false);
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
    }
  }
  FDeletionQueue.Clear();
}

}  // namespace pelinor
