// The tree frame's content: the scan that starts it (the roots, the store
// open, the current place shown), the reading of a folder's children when
// it is opened, and the node by node changes that keep the nodes read in
// step with the base.
#include <QTreeView>

#include <algorithm>

#include "logic/gui_logix.h"
#include "ui/views/tree_frame.h"

namespace pelinor {
namespace {

// The path from a node up to the top is never longer than this; a damaged
// base that holds a loop of parents stops here.
constexpr std::size_t kDeepestPath = 100000;

}  // namespace

void TVNTreeFrame::SetLogix(TGUILogix* logix) {
  FLogix = logix;
  ForgetScan();
  FModel->Clear();
}

void TVNTreeFrame::ForgetScan() {
  FScanned = false;
  ForgetPending();
}

void TVNTreeFrame::ForgetPending() {
  FResortPending = false;
  FPendingPlaces.clear();
}

void TVNTreeFrame::SetActive(bool active) {
  FActive = active;
  if (!active || !FScanned) return;
  const std::vector<TZIP> places = std::move(FPendingPlaces);
  const bool resort = FResortPending;
  ForgetPending();
  for (const TZIP& place : places) FollowPlace(place);
  if (resort) Resort();
}

void TVNTreeFrame::ResortWhenShown() {
  if (!FScanned) return;
  if (FActive) {
    Resort();
  } else {
    FResortPending = true;
  }
}

// The sorted sub-folders and then the sorted notes of a place, as the tree
// shows them.
std::vector<TZIP> TVNTreeFrame::ChildrenOf(const TZIP& place) {
  const TSettingsRec& s = FLogix->Settings();
  std::vector<TZIP> children;
  for (const std::uint8_t kind : {kKindFolders, kKindNotes}) {
    std::unique_ptr<TZIPList> list = FLogix->GetFolderContents(place, kind);
    FLogix->SortNoteList(*list, s.SortBy, s.InvertSortSequence, s.ShowBuried);
    children.insert(children.end(), list->GetZIPs().begin(), list->GetZIPs().end());
  }
  return children;
}

// Whether the tree shows anything below a place that was not read yet:
// the answer without sorting it.
bool TVNTreeFrame::HasShownChildren(const TZIP& place) {
  const bool buried_shown = FLogix->Settings().ShowBuried;
  for (const std::uint8_t kind : {kKindFolders, kKindNotes}) {
    const std::unique_ptr<TZIPList> list = FLogix->GetFolderContents(place, kind);
    for (const TZIP& z : list->GetZIPs()) {
      if (buried_shown || FLogix->IsAlive(z)) return true;
    }
  }
  return false;
}

// Reads the children of the places from the top down to where zip is
// shown (below parent when given), so that it has a node.
void TVNTreeFrame::Reveal(const TZIP& zip, const TZIP& parent) {
  if (!FLogix || IsNoZIP(zip)) return;
  const std::vector<QModelIndex> nodes = FModel->NodesOf(zip);
  const auto below_parent = [&](const QModelIndex& node) {
    return SameZIP(FModel->ZipOf(FModel->parent(node)), parent);
  };
  if (!nodes.empty() && (IsNoZIP(parent) || std::any_of(nodes.begin(), nodes.end(), below_parent))) {
    return;
  }
  std::vector<TZIP> path;
  for (TZIP z = IsNoZIP(parent) ? FLogix->GetParentFolder(zip) : parent;
       !IsNoZIP(z) && !SameZIP(z, TopZIP) && path.size() < kDeepestPath; z = FLogix->GetParentFolder(z)) {
    path.push_back(z);
  }
  for (auto place = path.rbegin(); place != path.rend(); ++place) {
    for (const QModelIndex& node : FModel->NodesOf(*place)) FModel->fetchMore(node);
  }
}

std::size_t TVNTreeFrame::Scan(const std::function<void(std::int64_t)>& progress) {
  if (!FLogix) return 0;
  FBuriedShown = FLogix->Settings().ShowBuried;
  FModel->ShowRoots({RemindersZIP, FLogix->GetRootFolder(), PocketZIP, RecycleZIP});
  FTree->expand(FModel->index(1, 0));
  SelectZIP(FLogix->PlaceZIP());
  FScanned = true;
  ForgetPending();
  progress(static_cast<std::int64_t>(FModel->NodeCount()));
  return FModel->NodeCount();
}

bool TVNTreeFrame::InPocket(const QModelIndex& node) const {
  return SameZIP(FModel->ZipOf(FModel->parent(node)), PocketZIP);
}

// Brings a node's children in step with the base; below the store's
// folders also the folders further down. A node not read yet is only
// asked again whether it has children.
void TVNTreeFrame::Reconcile(const QModelIndex& node, bool recursive) {
  if (!FModel->Fetched(node)) {
    FModel->Recheck(node);
    return;
  }
  const TZIP zip = FModel->ZipOf(node);
  const std::vector<TZIP> wanted = InPocket(node) ? std::vector<TZIP>{} : ChildrenOf(zip);
  const std::vector<QModelIndex> children = FModel->SetChildren(node, wanted);
  if (!recursive || IsVirtualPlace(zip)) return;
  for (const QModelIndex& child : children) {
    if (FModel->ZipOf(child).CellType == kCellFolder) Reconcile(child, true);
  }
}

void TVNTreeFrame::Resort() {
  if (!FScanned) return;
  const bool buried_shown = FLogix->Settings().ShowBuried;
  FModel->MarkAllUnsorted(buried_shown != FBuriedShown);
  FBuriedShown = buried_shown;
  for (int row = 0; row < FModel->rowCount(); ++row) ResortShown(FModel->index(row, 0));
}

// Puts the children of an open node in the sort order when they are not in
// it, then does the same below them.
void TVNTreeFrame::ResortShown(const QModelIndex& node) {
  if (!FLogix || !FTree->isExpanded(node)) return;
  // An open node that had no children is read again.
  FModel->fetchMore(node);
  if (FModel->Unsorted(node)) {
    FModel->SetSorted(node);
    // Another set of children (deleted notes shown or hidden now) is
    // brought in step node by node.
    if (!InPocket(node) && !FModel->Reorder(node, ChildrenOf(FModel->ZipOf(node)))) {
      Reconcile(node, false);
    }
  }
  for (int row = 0; row < FModel->rowCount(node); ++row) ResortShown(FModel->index(row, 0, node));
}

void TVNTreeFrame::FollowPlace(const TZIP& place) {
  if (!FScanned || !FLogix) return;
  if (!FActive) {
    const auto same = [&](const TZIP& p) { return SameZIP(p, place); };
    if (std::none_of(FPendingPlaces.begin(), FPendingPlaces.end(), same)) FPendingPlaces.push_back(place);
    return;
  }
  for (const QModelIndex& node : FModel->NodesOf(place)) Reconcile(node, true);
}

void TVNTreeFrame::FollowObject(const TZIP& z) {
  if (!FScanned || !FLogix || IsNoZIP(z)) return;
  const bool shown = FLogix->Settings().ShowBuried || FLogix->IsAlive(z);
  std::vector<QModelIndex> nodes = FModel->NodesOf(z);
  if (!shown) {
    // Removed from the end, so the rows of the others stay valid.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) FModel->RemoveNode(*it);
    // Not shown because its folder was never read: that folder may have
    // nothing left to show.
    if (nodes.empty()) {
      for (const QModelIndex& folder : FModel->NodesOf(FLogix->GetParentFolder(z))) FModel->Recheck(folder);
    }
    return;
  }
  if (!nodes.empty()) {
    FModel->Renew(z);
    return;
  }
  // Not in the tree yet (a new object): its folder's nodes get their
  // children again, in the sorted order.
  for (const QModelIndex& folder : FModel->NodesOf(FLogix->GetParentFolder(z))) {
    if (!InPocket(folder)) Reconcile(folder, false);
  }
}

// The folder left loses the node; the folder entered gets it, with what
// lies below a moved folder.
void TVNTreeFrame::FollowMove(const TZIP& z, const TZIP& from, const TZIP& to) {
  if (!FScanned || !FLogix) return;
  for (const QModelIndex& node : FModel->NodesOf(from)) {
    if (!InPocket(node)) Reconcile(node, false);
  }
  for (const QModelIndex& node : FModel->NodesOf(to)) {
    if (!InPocket(node)) Reconcile(node, false);
  }
  if (z.CellType != kCellFolder) return;
  for (const QModelIndex& node : FModel->NodesOf(z)) {
    if (!InPocket(node)) Reconcile(node, true);
  }
}

}  // namespace pelinor
