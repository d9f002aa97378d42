// The pocket: a list of objects the user collects from anywhere in the
// base, to find them again, print them or move them together.
#include <unordered_set>

#include "logic/gui_logix.h"

namespace pelinor {
bool TGUILogix::InPocket(const TZIP& z) const { return FPocket.IndexOf(z) >= 0; }

const TMessage* TGUILogix::AddToPocket(const TZIP& z) {
  if (IsNoZIP(z) || IsVirtualPlace(z) || SameZIP(z, GetRootFolder())) return &msg::kCannotPocket;
  if (InPocket(z)) return &msg::kAlreadyInPocket;
  FPocket.Add(z);
  TellPlace(PocketZIP);
  return nullptr;
}

void TGUILogix::RemoveFromPocket(const TZIP& z) {
  const int index = FPocket.IndexOf(z);
  if (index < 0) return;
  FPocket.Delete(index);
  TellPlace(PocketZIP);
}

void TGUILogix::ClearPocket() {
  FPocket.Clear();
  TellPlace(PocketZIP);
}

// The folders of the pocket are read down to the last level: the target
// must not lie inside one of them.
TPocketRefusal TGUILogix::PocketInsertRefusal(const TZIP& folder) {
  if (FPocket.Count() == 0) return {&msg::kPocketEmpty, true};
  if (!IsFolder(folder) || IsVirtualPlace(folder)) return {&msg::kInsertOnlyIntoStore};
  TZIPList pocket;
  pocket.AddList(&FPocket);
  for (const TZIP& entry : pocket.GetZIPs()) {
    if (!IsFolder(entry)) continue;
    std::unique_ptr<TZIPList> below = GetFolderTree(entry);
    if (CheckError()) return {nullptr, false, true};
    if (below->IndexOf(folder) >= 0) return {&msg::kPocketHoldsTarget};
  }
  return {};
}

// Found notes already in the pocket move to its end, in the found order;
// one pass with a set, as both lists may hold the whole base.
void TGUILogix::AddFoundToPocket(const TZIPList& found, bool clear) {
  if (clear) FPocket.Clear();
  std::unordered_set<std::uint64_t> found_keys;
  TZIPList copy;
  copy.AddList(&found);
  for (const TZIP& z : copy.GetZIPs()) found_keys.insert(ZIPKey(z));
  std::erase_if(FPocket.GetZIPs(),
                [&found_keys](const TZIP& z) { return found_keys.contains(ZIPKey(z)); });
  FPocket.AddList(&copy);
  TellPlace(PocketZIP);
}

void TGUILogix::InsertPocketInto(const TZIP& folder) {
  if (FPocket.Count() == 0 || !FProjector) return;
  TZIP parent;
  FProjector->GetParent(folder, parent);
  if (CheckError()) return;
  for (const TZIP& z : FPocket.GetZIPs()) {
    TZIP from;
    FProjector->GetParent(z, from);  // for the report only; the move tells its errors
    FProjector->MoveObject(z, folder);
    // Reported; the other objects are still moved.
    if (!CheckError()) TellMoved(z, from, folder);
  }
}

}  // namespace pelinor
