// Places and folders: the current place and its list, folders made and
// renamed, objects buried and brought back, and the list frame's events.
#include <QApplication>
#include <QTreeView>

#include "ui/views/list_frame.h"
#include "ui/views/tree_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/common/qt_text.h"
#include "ui/common/ui_texts.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {

void TvnForm::ShowPlace(TZIP place) {
  if (!FLogix) return;
  // An empty place means the top; a non-folder is ignored, and a refused save keeps the current
  // place.
  if (IsNoZIP(place)) place = TopZIP;
  if (!IsFolder(place)) return;
  if (!SaveNote(true)) return;
  std::unique_ptr<TZIPList> notes = FLogix->GetFolderContents(place, kKindNotes);
  const TSettingsRec& s = GeneralSettings();
  // The notes are sorted by the general settings, which also decide whether buried notes are
  // shown, before they become the logic's note list.
  FLogix->SortNoteList(*notes, s.SortBy, s.InvertSortSequence, s.ShowBuried);
  FLogix->SetNoteList(*notes, place);
  FListFrame->ShowPlaceList();
  // The tree is scanned only when it is the active frame and was not yet scanned.
  if (FActiveFrame == FTreeFrame && !FTreeFrame->Scanned()) ScanTree();
  RefreshNoteEditor();
}

void TvnForm::SelectNote(const TZIP& note) {
  if (!FLogix) return;
  // The note is looked up before saving: a note not in the current list is ignored without a save.
  const int at = FLogix->NoteList().IndexOf(note);
  if (at < 0) return;
  if (!SaveNote(true)) return;
  FLogix->GoToNote(at);
  RefreshNoteEditor();
}

void TvnForm::OpenListSelection() {
  // Opening acts only on a note; entering below also opens a folder as the place.
  if (!FLogix || FActiveFrame != FListFrame) return;
  const TZIP z = FListFrame->SelectedZIP();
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
  // Inside the pocket only the top may be entered; other folders there are refused.
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP) && !SameZIP(z, TopZIP)) {
    Show(FDialogs, ui_msg::kPocketEnterRefused, TMsgIcon::Warning);
    return;
  }
  ShowPlace(z);
}

void TvnForm::BuryResurrect(const TZIP& z) {
  if (!FLogix) return;
  // Special folders and the root are refused before the empty check; the root comparison is made
  // only for a real object.
  if (SameZIP(z, RecycleZIP) || SameZIP(z, RemindersZIP) || SameZIP(z, PocketZIP) ||
      SameZIP(z, TopZIP) || (!IsNoZIP(z) && SameZIP(z, FLogix->GetRootFolder()))) {
    Show(FDialogs, ui_msg::kCannotBuryThisFolder, TMsgIcon::Warning);
    return;
  }
  if (IsNoZIP(z)) {
    Show(FDialogs, ui_msg::kCannotBuryNothing, TMsgIcon::Warning);
    return;
  }
  // The edited note is saved only when it is the object itself, and a refused save stops here.
  const bool current = SameZIP(z, FLogix->NoteZIP());
  if (current && !SaveNote(true)) return;
  // A living object is buried, after the bury confirmation when it is on; a buried one is brought
  // back without asking.
  if (FLogix->IsAlive(z)) {
    if (GeneralSettings().NoteBuryConfirm) {
      const std::uint8_t answer = FWindows.AskBury();
      if (answer == kAnswerNo) return;
      if (answer == kAnswerAlways) FProgramSettings.General.NoteBuryConfirm = false;
    }
    FLogix->BuryObject(z);
  } else {
    FLogix->ResurrectObject(z);
  }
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
  // This form needs the edited note as target, through RequireNote.
  if (!RequireNote(false)) return;
  BuryResurrect(CurrentObject());
}

void TvnForm::CreateFolder() {
  if (!FLogix) return;
  // The parent comes from the focused part, must be a folder and may not be a virtual place.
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
  const TZIP created = FLogix->CreateFolderUtf8(parent, name.toStdString());
  // An empty result from the logic means no folder was made; otherwise the new folder becomes the
  // place.
  if (IsNoZIP(created)) return;
  ShowPlace(created);
}

void TvnForm::RenameFolder() {
  if (!FLogix) return;
  const TZIP z = CurrentObject();
  if (!IsFolder(z)) {
    ShowQuiet(ui_msg::kRequireFolder, TMsgIcon::Information);
    return;
  }
  // Virtual places and the root keep their names; the dialog opens with the present name.
  if (IsVirtualPlace(z) || SameZIP(z, FLogix->GetRootFolder())) {
    Show(FDialogs, ui_msg::kCannotRenameFolder, TMsgIcon::Warning);
    return;
  }
  QString name = QString::fromStdString(FLogix->GetObjectNameUtf8(z));
  if (!FWindows.EditName(QStringLiteral("Ввод имени"), QStringLiteral("Введите имя папки"),
                         name)) {
    return;
  }
  FLogix->RenameObjectUtf8(z, name.toStdString());
}

}  // namespace pelinor
