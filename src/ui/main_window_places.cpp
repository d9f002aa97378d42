// Places and folders: the current place and its list, folders made and
// renamed, objects buried and brought back, and the list frame's events.
#include <QApplication>
#include <QTreeView>

#include "ui/list_frame.h"
#include "ui/tree_frame.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/ui_texts.h"
#include "ui/window_dialogs.h"

namespace pelinor {
namespace {

// A null ZIP is never a folder; the null check comes first, so the cell type of a null value is
// never relied on.
bool IsFolder(const TZIP& z) { return !IsNoZIP(z) && z.CellType == kCellFolder; }

}  // namespace

// Makes place the current place: a null place falls back to TopZIP, and anything that is not a
// folder is ignored. The folder's notes are fetched, sorted by the settings, set as the logic's
// note list, and the list frame is rebuilt from that list.
void TvnForm::ShowPlace(TZIP place) {
  if (!FLogix) return;
  if (IsNoZIP(place)) place = TopZIP;
  if (!IsFolder(place)) return;
  // The open note is saved before the note list is replaced; if the save fails, the place stays as
  // it was.
  if (!SaveNote(true)) return;
  std::unique_ptr<TZIPList> notes = FLogix->GetFolderContents(place, kKindNotes);
  const TSettingsRec& s = FLogix->Settings();
  FLogix->SortNoteList(*notes, s.SortBy, s.InvertSortSequence, s.ShowBuried);
  FLogix->SetNoteList(*notes, place);
  RebuildPlaceList();
  // The tree is scanned only once, and only when a place is shown while the tree frame is active.
  if (FActiveFrame == FTreeFrame && !FTreeScanned) ScanTree();
  RefreshNoteEditor();
}

void TvnForm::SelectNote(const TZIP& note) {
  if (!FLogix) return;
  // Only notes of the current note list can be opened, and their index in that list is what
  // GoToNote takes.
  const int at = FLogix->NoteList().IndexOf(note);
  if (at < 0) return;
  if (!SaveNote(true)) return;
  FLogix->GoToNote(at);
  RefreshNoteEditor();
}

// Refills the list frame: the top place gets four fixed entries, and a folder gets "..", its
// sorted sub-folders and then its notes. The current note is selected at the end.
void TvnForm::RebuildPlaceList() {
  TListModel& model = FListFrame->Model();
  model.Clear();
  if (!FLogix) return;
  const TZIP place = FLogix->PlaceZIP();
  // A null place is listed like TopZIP.
  if (IsNoZIP(place) || SameZIP(place, TopZIP)) {
    model.AddNamed(QStringLiteral("Напоминания"), RemindersZIP);
    model.AddNamed(QStringLiteral("Хранилище заметок"), FLogix->GetRootFolder());
    model.AddNamed(QStringLiteral("Карман"), PocketZIP);
    model.AddNamed(QStringLiteral("Очередь удаления"), RecycleZIP);
  } else {
    std::unique_ptr<TZIPList> folders = FLogix->GetFolderContents(place, kKindFolders);
    const TSettingsRec& s = FLogix->Settings();
    FLogix->SortNoteList(*folders, s.SortBy, s.InvertSortSequence, s.ShowBuried);
    const TZIP parent = FLogix->GetParentFolder(place);
    // ".." appears only when the folder has a parent.
    if (!IsNoZIP(parent)) model.AddNamed(QStringLiteral(".."), parent);
    model.AddObjects(folders->GetZIPs());
    // The notes come from the note list that ShowPlace already sorted, so the rows follow the same
    // order as note positions.
    TZIPList notes;
    notes.AddList(&FLogix->NoteList());
    model.AddObjects(notes.GetZIPs());
  }
  FListFrame->SelectZIP(FLogix->NoteZIP());
}

// Whether the list frame shows z: a note of the current list, an object of
// the current folder, or an object of the pocket while the pocket is shown.
bool TvnForm::BelongsToList(const TZIP& z) {
  if (FLogix->NoteList().IndexOf(z) >= 0) return true;
  const TZIP place = FLogix->PlaceZIP();
  // While the pocket is shown, pocket membership alone decides, whatever folder the object lives
  // in.
  if (SameZIP(place, PocketZIP)) return FLogix->Pocket().IndexOf(z) >= 0;
  // Other virtual places list only their note list, so anything outside it never belongs there.
  return !IsVirtualPlace(place) && SameZIP(FLogix->GetParentFolder(z), place);
}

void TvnForm::RefreshObject(const TZIP& z) {
  if (!FLogix || IsNoZIP(z)) return;
  RefreshTreeObject(z);
  RefreshListItem(z);
}

void TvnForm::RefreshListItem(const TZIP& z) {
  if (!BelongsToList(z)) return;
  TListModel& model = FListFrame->Model();
  // Renew returns true when the object already had a row, which is then updated in place.
  if (model.Renew(z)) return;
  // Not shown yet: before the row of the next note of the current list.
  const TZIPList& list = FLogix->NoteList();
  // Example: the list is [a, b, c], the model shows a and c, and z is b. The loop starts at c,
  // finds its row and inserts b there, just before c. If z is not in the list, or no later note
  // has a row, it goes at the end.
  const int at = list.IndexOf(z);
  int row = model.rowCount();
  if (at >= 0) {
    TZIPList copy;
    copy.AddList(&list);
    for (int i = at + 1; i < copy.Count(); ++i) {
      const int next = model.RowOf(copy.GetZIPs()[static_cast<std::size_t>(i)]);
      if (next >= 0) {
        row = next;
        break;
      }
    }
  }
  model.InsertObject(row, z);
}

void TvnForm::RefreshPlaceNode(const TZIP& place) {
  if (!FLogix || !IsFolder(place)) return;
  // The list frame is rebuilt only when the folder is the current place; the tree is updated in
  // every case.
  if (SameZIP(place, FLogix->PlaceZIP())) RebuildPlaceList();
  RefreshTreeNode(place);
}

void TvnForm::OpenListSelection() {
  if (!FLogix || FActiveFrame != FListFrame) return;
  const TZIP z = FListFrame->SelectedZIP();
  // A selected folder is not entered here; only notes are opened.
  if (!IsNoZIP(z) && z.CellType == kCellNote) SelectNote(z);
}

void TvnForm::EnterListSelection() {
  if (!FLogix || FActiveFrame != FListFrame) return;
  const TZIP z = FListFrame->SelectedZIP();
  if (IsNoZIP(z)) return;
  if (z.CellType == kCellNote) {
    SelectNote(z);
    return;
  }
  // Inside the pocket, TopZIP is the only folder that can be entered.
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP) && !SameZIP(z, TopZIP)) {
    Show(FDialogs, ui_msg::kPocketEnterRefused, TMsgIcon::Warning);
    return;
  }
  ShowPlace(z);
}

// Toggles the object: a live object is buried (after confirmation when the setting asks for it),
// and a buried one is brought back.
void TvnForm::BuryResurrect(const TZIP& z) {
  if (!FLogix) return;
  // The fixed places and the root folder are refused before the null check. The IsNoZIP guard
  // keeps a null value from being matched against the root folder.
  if (SameZIP(z, RecycleZIP) || SameZIP(z, RemindersZIP) || SameZIP(z, PocketZIP) ||
      SameZIP(z, TopZIP) || (!IsNoZIP(z) && SameZIP(z, FLogix->GetRootFolder()))) {
    Show(FDialogs, ui_msg::kCannotBuryThisFolder, TMsgIcon::Warning);
    return;
  }
  if (IsNoZIP(z)) {
    Show(FDialogs, ui_msg::kCannotBuryNothing, TMsgIcon::Warning);
    return;
  }
  // The open note is saved only when it is the object being changed; a failed save cancels the
  // action.
  const bool current = SameZIP(z, FLogix->NoteZIP());
  if (current && !SaveNote(true)) return;
  if (FLogix->IsAlive(z)) {
    if (FLogix->Settings().NoteBuryConfirm) {
      const std::uint8_t answer = FWindows.AskBury();
      if (answer == kAnswerNo) return;
      // The "always" answer turns the confirmation off for later calls.
      if (answer == kAnswerAlways) FLogix->Settings().NoteBuryConfirm = false;
    }
    FLogix->BuryObject(z);
  } else {
    FLogix->ResurrectObject(z);
  }
  RefreshObject(z);
  // The deletion-queue place is refreshed after every bury and every resurrect.
  RefreshPlaceNode(RecycleZIP);
  if (current) RefreshNoteEditor();
}

void TvnForm::BuryResurrectCommand() { BuryResurrect(CurrentObject()); }

void TvnForm::BuryResurrectFolderCommand() {
  const TZIP z = CurrentObject();
  if (!IsFolder(z)) {
    Show(FDialogs, ui_msg::kRequireFolder, TMsgIcon::Information);
    return;
  }
  BuryResurrect(z);
}

void TvnForm::BuryResurrectNoteCommand() {
  if (!RequireNote(false)) return;
  BuryResurrect(CurrentObject());
}

void TvnForm::CreateFolder() {
  if (!FLogix) return;
  // The new folder goes into the focused folder, and virtual places are refused.
  const TZIP parent = FocusedFolder();
  if (!IsFolder(parent)) {
    Show(FDialogs, ui_msg::kRequireParentFolder, TMsgIcon::Information);
    return;
  }
  if (IsVirtualPlace(parent)) {
    Show(FDialogs, ui_msg::kCannotCreateFolderHere, TMsgIcon::Warning);
    return;
  }
  QString name = QStringLiteral("<безымянная>");
  if (!FWindows.EditName(QStringLiteral("Ввод имени"), QStringLiteral("Введите имя папки"),
                         name)) {
    return;
  }
  const TZIP created = FLogix->CreateFolder(parent, ToBase(name));
  // A null result from CreateFolder stops here, with no refresh.
  if (IsNoZIP(created)) return;
  // The parent is refreshed before the new folder is shown.
  RefreshPlaceNode(parent);
  ShowPlace(created);
}

void TvnForm::RenameFolder() {
  if (!FLogix) return;
  const TZIP z = CurrentObject();
  if (!IsFolder(z)) {
    // The quiet message is used here, unlike the dialog used for the other refusals.
    ShowQuiet(ui_msg::kRequireFolder, TMsgIcon::Information);
    return;
  }
  // Virtual places and the root folder keep their names.
  if (IsVirtualPlace(z) || SameZIP(z, FLogix->GetRootFolder())) {
    Show(FDialogs, ui_msg::kCannotRenameFolder, TMsgIcon::Warning);
    return;
  }
  QString name = FromBase(FLogix->GetObjectName(z));
  if (!FWindows.EditName(QStringLiteral("Ввод имени"), QStringLiteral("Введите имя папки"),
                         name)) {
    return;
  }
  FLogix->RenameObject(z, ToBase(name));
  RefreshObject(z);
}

}  // namespace pelinor
