// The list frame's content: the current place's rows, and the row by row
// changes that keep them in step with the base.
#include "logic/gui_logix.h"
#include "ui/common/ui_texts.h"
#include "ui/views/list_frame.h"

namespace pelinor {

// The model is emptied at once so no rows of the previous base stay on show.
void TVNListFrame::SetLogix(TGUILogix* logix) {
  FLogix = logix;
  FModel->Clear();
}

void TVNListFrame::ShowPlaceList() {
  FModel->Clear();
  if (!FLogix) return;
  const TZIP place = FLogix->PlaceZIP();
  // No place, or the top, lists the four roots as named rows. The store's row carries the root
  // folder's ZIP.
  if (IsNoZIP(place) || SameZIP(place, TopZIP)) {
    FModel->AddNamed(QString::fromUtf8(kRemindersPlace), RemindersZIP);
    FModel->AddNamed(QString::fromUtf8(kStorePlace), FLogix->GetRootFolder());
    FModel->AddNamed(QString::fromUtf8(kPocketPlace), PocketZIP);
    FModel->AddNamed(QString::fromUtf8(kRecyclePlace), RecycleZIP);
  } else {
    std::unique_ptr<TZIPList> folders = FLogix->GetFolderContents(place, kKindFolders);
    const TSettingsRec& s = FLogix->Settings();
    // Only the folders are sorted here. The notes keep the order of the logic's current note list.
    FLogix->SortNoteList(*folders, s.SortBy, s.InvertSortSequence, s.ShowBuried);
    const TZIP parent = FLogix->GetParentFolder(place);
    if (!IsNoZIP(parent)) FModel->AddNamed(QStringLiteral(".."), parent);
    FModel->AddObjects(folders->GetZIPs());
    TZIPList notes;
    notes.AddList(&FLogix->NoteList());
    FModel->AddObjects(notes.GetZIPs());
  }
  // Re-selects the current note, or row 0 when it is not listed.
  SelectZIP(FLogix->NoteZIP());
}

bool TVNListFrame::Shows(const TZIP& z) const {
  if (FLogix->NoteList().IndexOf(z) >= 0) return true;
  const TZIP place = FLogix->PlaceZIP();
  if (SameZIP(place, PocketZIP)) return FLogix->InPocket(z);
  return !IsVirtualPlace(place) && SameZIP(FLogix->GetParentFolder(z), place);
}

void TVNListFrame::FollowObject(const TZIP& z) {
  if (!FLogix || IsNoZIP(z) || !Shows(z)) return;
  // A row already present is only re-read, so it keeps its position.
  if (FModel->Renew(z)) return;
  // A new folder needs a full relisting, because folders are sorted and must come before the
  // notes.
  if (z.CellType == kCellFolder) {
    ShowPlaceList();
    return;
  }
  // Not shown yet: before the row of the next note of the current list.
  TZIPList list;
  list.AddList(&FLogix->NoteList());
  const std::vector<TZIP>& notes = list.GetZIPs();
  const int at = list.IndexOf(z);
  int row = FModel->rowCount();
  // For example, with notes A, B, C in the list and only A and C shown, a new B takes C's row and
  // C moves down. When no later note is shown, or z is not in the note list (at is -1), the row is
  // appended.
  for (int i = at + 1; at >= 0 && i < static_cast<int>(notes.size()); ++i) {
    const int next = FModel->RowOf(notes[static_cast<std::size_t>(i)]);
    if (next >= 0) {
      row = next;
      break;
    }
  }
  FModel->InsertObject(row, z);
}

void TVNListFrame::FollowPlace(const TZIP& place) {
  if (FLogix && SameZIP(place, FLogix->PlaceZIP())) ShowPlaceList();
}

}  // namespace pelinor
