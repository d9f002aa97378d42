// The pocket: taking objects into it, removing them, going to where they
// live, and moving its content into a folder.
#include <QTreeView>

#include "ui/views/list_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/views/tree_frame.h"
#include "ui/common/ui_texts.h"

namespace pelinor {
namespace {

// The list is copied to reach its ZIPs as a vector; an index outside 0..Count-1 gives _NoZIP, so
// with three entries, index 3 returns _NoZIP.
TZIP NoteOf(const TZIPList& list, int index) {
  TZIPList copy;
  copy.AddList(&list);
  return index >= 0 && index < copy.Count() ? copy.GetZIPs()[static_cast<std::size_t>(index)]
                                            : _NoZIP;
}

}  // namespace

void TvnForm::AddToPocket(const TZIP& z) {
  // A non-null message from the logic is its refusal and is shown as a warning.
  if (const TMessage* refused = FLogix->AddToPocket(z)) {
    Show(FDialogs, *refused, TMsgIcon::Warning);
    return;
  }
  // While the pocket is shown it is shown again, then the added note is selected, or for a folder
  // the note that was open before.
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP)) {
    const TZIP remembered = FLogix->NoteZIP();
    ShowPlace(PocketZIP);
    SelectNote(z.CellType == kCellNote ? z : remembered);
  }
}

void TvnForm::AddToPocketCommand() {
  if (!FLogix) return;
  const TCommandTarget target = Target();
  const TZIP z = target.Object;
  // From the list or tree any selected object, folders too, may be taken; from elsewhere the
  // target must be the edited note.
  const bool in_frame = target.Part == TFocusPart::List || target.Part == TFocusPart::Tree;
  if (!in_frame && !RequireNote(false)) return;
  if (IsNoZIP(z)) {
    Show(FDialogs, ui_msg::kChooseForPocket, TMsgIcon::Information);
    return;
  }
  AddToPocket(z);
}

void TvnForm::AddNoteToPocketCommand() {
  if (FLogix && RequireNote(false)) AddToPocket(FLogix->NoteZIP());
}

void TvnForm::ClearPocket() {
  // An empty pocket is left alone; a cleared pocket that is shown is shown again.
  if (!FLogix || FLogix->Pocket().Count() == 0) return;
  FLogix->ClearPocket();
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP)) ShowPlace(PocketZIP);
}

void TvnForm::RemoveFromPocketCommand() {
  if (!FLogix) return;
  const TZIP z = CurrentObject();
  // The current object must be in the pocket; otherwise a quiet message ends the command.
  if (!FLogix->InPocket(z)) {
    ShowQuiet(ui_msg::kRequirePocketObject, TMsgIcon::Information);
    return;
  }
  RemoveFromPocket(z);
}

// While the pocket is shown, the note that takes the removed note's place
// is opened; removing another object keeps the note that was open.
void TvnForm::RemoveFromPocket(const TZIP& z) {
  FLogix->RemoveFromPocket(z);
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP)) {
    // Whether the removed object was open, the position and the open note are taken before
    // ShowPlace reloads the list; for example, at position 4 with four notes left, min(4, 3)
    // selects the new last note.
    const bool was_open = SameZIP(z, FLogix->NoteZIP());
    const int position = FLogix->NotePos();
    const TZIP open = FLogix->NoteZIP();
    ShowPlace(PocketZIP);
    const int count = FLogix->NoteList().Count();
    if (!was_open) {
      SelectNote(open);
    } else if (count > 0) {
      SelectNote(NoteOf(FLogix->NoteList(), std::min(position, count - 1)));
    }
  }
}

void TvnForm::ReachPocketOrigin() {
  if (!FLogix) return;
  const TZIP z = CurrentObject();
  if (!FLogix->InPocket(z)) {
    ShowQuiet(ui_msg::kRequirePocketObject, TMsgIcon::Information);
    return;
  }
  // The list becomes the active frame; a folder in the pocket is opened as the place, a note is
  // selected in its parent folder.
  SetActiveFrame(FListFrame);
  if (IsFolder(z)) {
    ShowPlace(z);
    return;
  }
  ShowPlace(FLogix->GetParentFolder(z));
  SelectNote(z);
}

void TvnForm::LookPocket() {
  if (!FLogix) return;
  // The pocket is shown as the place, then the list frame becomes active.
  ShowPlace(PocketZIP);
  SetActiveFrame(FListFrame);
}

void TvnForm::InsertFromPocketCommand() {
  // The target is the focused folder, which must be a real folder.
  const TZIP target = FocusedFolder();
  if (!IsFolder(target)) {
    Show(FDialogs, ui_msg::kRequireInsertFolder, TMsgIcon::Information);
    return;
  }
  InsertPocketContent(target);
}

void TvnForm::InsertPocketContent(const TZIP& folder) {
  if (!FLogix) return;
  // A refusal may be quiet, shown as a dialog, or carry no message at all; in each case nothing is
  // inserted.
  if (const TPocketRefusal refused = FLogix->PocketInsertRefusal(folder)) {
    if (refused.Quiet) {
      ShowQuiet(*refused.Message, TMsgIcon::Warning);
    } else if (refused.Message != nullptr) {
      Show(FDialogs, *refused.Message, TMsgIcon::Warning);
    }
    return;
  }
  if (ShowQuiet(ui_msg::kConfirmInsert, TMsgIcon::Question, TMsgButtons::YesNo) !=
      TMsgAnswer::Yes) {
    return;
  }
  // After the insertion the user may clear the pocket, and the current place is shown again so the
  // list includes the inserted objects.
  FLogix->InsertPocketInto(folder);
  if (ShowQuiet(ui_msg::kInsertDone, TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::Yes) {
    ClearPocket();
  }
  ShowPlace(FLogix->PlaceZIP());
}

}  // namespace pelinor
