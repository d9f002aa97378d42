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
  return nullptr;
}

void TGUILogix::RemoveFromPocket(const TZIP& z) {
  const int index = FPocket.IndexOf(z);
  if (index >= 0) FPocket.Delete(index);
}

void TGUILogix::ClearPocket() { FPocket.Clear(); }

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
}

void TGUILogix::InsertPocketInto(const TZIP& folder) {
  if (FPocket.Count() == 0 || !FProjector) return;
  TZIP parent;
  FProjector->GetParent(folder, parent);
  if (CheckError()) return;
  for (const TZIP& z : FPocket.GetZIPs()) {
    FProjector->MoveObject(z, folder);
    CheckError();  // reported; the other objects are still moved
  }
}

}  // namespace pelinor
