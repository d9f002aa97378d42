// The pocket: taking objects into it, removing them, going to where they
// live, and moving its content into a folder.
#include <QTreeView>

#include "ui/list_frame.h"
#include "ui/main_window.h"
#include "ui/tree_frame.h"
#include "ui/ui_texts.h"

namespace pelinor {
namespace {

bool IsFolder(const TZIP& z) { return !IsNoZIP(z) && z.CellType == kCellFolder; }

// Returns the entry at index, or _NoZIP when index is out of range. Example: index 3 in a list of
// 3 gives _NoZIP.
TZIP NoteOf(const TZIPList& list, int index) {
  TZIPList copy;
  copy.AddList(&list);
  return index >= 0 && index < copy.Count() ? copy.GetZIPs()[static_cast<std::size_t>(index)]
                                            : _NoZIP;
}

}  // namespace

void TvnForm::AddToPocket(const TZIP& z) {
  // Null objects, virtual places and the root folder are never put in the pocket, and an object is
  // held there at most once.
  if (IsNoZIP(z) || IsVirtualPlace(z) || SameZIP(z, FLogix->GetRootFolder())) {
    Show(FDialogs, ui_msg::kCannotPocket, TMsgIcon::Warning);
    return;
  }
  TZIPList& pocket = FLogix->Pocket();
  if (pocket.IndexOf(z) >= 0) {
    Show(FDialogs, ui_msg::kAlreadyInPocket, TMsgIcon::Warning);
    return;
  }
  pocket.Add(z);
  RefreshPlaceNode(PocketZIP);
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP)) {
    // The open note is remembered before ShowPlace replaces the note list. Afterwards, an added
    // note is opened, and otherwise the note that was open before is opened again.
    const TZIP remembered = FLogix->NoteZIP();
    ShowPlace(PocketZIP);
    SelectNote(z.CellType == kCellNote ? z : remembered);
  }
}

void TvnForm::AddToPocketCommand() {
  if (!FLogix) return;
  const TCommandTarget target = Target();
  const TZIP z = target.Object;
  // With the list or tree frame focused, the target object is taken without an open note;
  // elsewhere a note must be open.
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
  // An empty pocket is left alone, without a message.
  if (!FLogix || FLogix->Pocket().Count() == 0) return;
  FLogix->Pocket().Clear();
  RefreshPlaceNode(PocketZIP);
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP)) ShowPlace(PocketZIP);
}

void TvnForm::RemoveFromPocketCommand() {
  if (!FLogix) return;
  const TZIP z = CurrentObject();
  if (FLogix->Pocket().IndexOf(z) < 0) {
    ShowQuiet(ui_msg::kRequirePocketObject, TMsgIcon::Information);
    return;
  }
  RemoveFromPocket(z);
}

// While the pocket is shown, the note that takes the removed note's place
// is opened; removing another object keeps the note that was open.
void TvnForm::RemoveFromPocket(const TZIP& z) {
  TZIPList& pocket = FLogix->Pocket();
  // Callers make sure z is in the pocket, so IndexOf gives a valid index.
  pocket.Delete(pocket.IndexOf(z));
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP)) {
    const bool was_open = SameZIP(z, FLogix->NoteZIP());
    // The position and the open note are read before ShowPlace rebuilds the list.
    const int position = FLogix->NotePos();
    const TZIP open = FLogix->NoteZIP();
    ShowPlace(PocketZIP);
    const int count = FLogix->NoteList().Count();
    if (!was_open) {
      SelectNote(open);
    } else if (count > 0) {
      // Example: the pocket lists [a, b, c] and b is open at position 1. After b is removed the
      // list is [a, c], min(1, 1) = 1, and c is opened. Removing c at position 2 gives min(2, 1) =
      // 1, so b is opened. An empty list opens nothing.
      SelectNote(NoteOf(FLogix->NoteList(), std::min(position, count - 1)));
    }
  }
  RefreshPlaceNode(PocketZIP);
}

void TvnForm::ReachPocketOrigin() {
  if (!FLogix) return;
  const TZIP z = CurrentObject();
  if (FLogix->Pocket().IndexOf(z) < 0) {
    ShowQuiet(ui_msg::kRequirePocketObject, TMsgIcon::Information);
    return;
  }
  // The list frame is activated first, so the place is then shown in the list frame.
  SetActiveFrame(FListFrame);
  if (IsFolder(z)) {
    ShowPlace(z);
    return;
  }
  // A note is reached by showing its parent folder and opening the note there.
  ShowPlace(FLogix->GetParentFolder(z));
  SelectNote(z);
}

void TvnForm::LookPocket() {
  if (!FLogix) return;
  ShowPlace(PocketZIP);
  SetActiveFrame(FListFrame);
}

void TvnForm::InsertFromPocketCommand() {
  const TZIP target = FocusedFolder();
  if (!IsFolder(target)) {
    Show(FDialogs, ui_msg::kRequireInsertFolder, TMsgIcon::Information);
    return;
  }
  InsertPocketContent(target);
}

void TvnForm::InsertPocketContent(const TZIP& folder) {
  if (!FLogix) return;
  if (FLogix->Pocket().Count() == 0) {
    ShowQuiet(ui_msg::kPocketEmpty, TMsgIcon::Warning);
    return;
  }
  // Only real folders of the store can receive the pocket's content.
  if (!IsFolder(folder) || IsVirtualPlace(folder)) {
    Show(FDialogs, ui_msg::kInsertOnlyIntoStore, TMsgIcon::Warning);
    return;
  }
  TZIPList pocket;
  pocket.AddList(&FLogix->Pocket());
  for (const TZIP& entry : pocket.GetZIPs()) {
    if (!IsFolder(entry)) continue;
    std::unique_ptr<TZIPList> below = FLogix->GetFolderTree(entry);
    // An error from the logic ends the insert without a message.
    if (FLogix->CheckError()) return;
    // Any folder target that lies in the tree of a pocketed folder is refused. Example: the pocket
    // holds F and the target is a folder found in F's tree.
    if (below->IndexOf(folder) >= 0) {
      Show(FDialogs, ui_msg::kPocketHoldsTarget, TMsgIcon::Warning);
      return;
    }
  }
  if (ShowQuiet(ui_msg::kConfirmInsert, TMsgIcon::Question, TMsgButtons::YesNo) !=
      TMsgAnswer::Yes) {
    return;
  }
  FLogix->InsertPocketInto(folder);
  // After inserting, the user chooses whether the pocket is emptied.
  if (ShowQuiet(ui_msg::kInsertDone, TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::Yes) {
    ClearPocket();
  }
  // The whole store is refreshed from the root, then the current place is shown again so its list
  // is rebuilt.
  RefreshPlaceNode(FLogix->GetRootFolder());
  ShowPlace(FLogix->PlaceZIP());
}

}  // namespace pelinor
