// The reminder list and the deletion queue the program offers at opening.
#include "logic/gui_logix.h"

namespace pelinor {

// Alive notes whose reminder (or expiry) day has begun: a note enters the
// list at midnight at the start of that day. Each note is read in one call.
void TGUILogix::BuildDueList(TZIPList& list, bool by_reminder) {
  list.Clear();
  if (!FProjector) return;
  TZIP root;
  FProjector->GetRootZIP(root);
  if (CheckError()) return;
  auto notes = FProjector->GetChildren(root, true, kKindNotes);
  const TDateTime now = platform::now();
  bool failed = false;
  const std::vector<TZIP>& items = notes->GetZIPs();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TObjectProperties p;
    FProjector->GetProperties(*it, p);
    if (!FProjector->ErrorText().empty()) {
      // The first unreadable note is reported; the others still count.
      if (!failed) CheckError();
      failed = true;
      continue;
    }
    const TDateTime due = by_reminder ? p.Reminder : p.Expiry;
    if (p.Buried == 0 && due != 0 && platform::date_of(due) < now) list.Add(*it);
  }
  SortNoteList(list, FSettings.SortBy, FSettings.InvertSortSequence, false);
}

void TGUILogix::BuildReminderList() { BuildDueList(FReminderList, true); }

void TGUILogix::BuildDeletionQueue() { BuildDueList(FDeletionQueue, false); }

void TGUILogix::BuryExpiredNotes() {
  if (FProjector) {
    const TDateTime now = platform::now();
    for (const TZIP& z : FDeletionQueue.GetZIPs()) {
      if (z.CellType != kCellNote) continue;
      TDateTime expiry = 0, reminder = 0;
      std::uint8_t category = 0;
      FProjector->GetSchedule(z, expiry, reminder, category);
      if (CheckError()) break;
      if (category == kCategoryUnforgettable || !(now > expiry)) continue;
      FProjector->Bury(z);
      if (CheckError()) break;
    }
  }
  FDeletionQueue.Clear();
}

}  // namespace pelinor
