// The tree frame's content: the scan of the whole store that fills it, and
// the node by node changes that keep it in step with the base.
#include <QTreeView>

#include <algorithm>

#include "logic/gui_logix.h"
#include "ui/views/tree_frame.h"

namespace pelinor {
namespace {

// How often a scan tells how far it is.
constexpr std::int64_t kProgressStep = 512;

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

void TVNTreeFrame::Collect(const TZIP& place, std::vector<TZIP>& scan, std::int64_t& seen,
                           const std::function<void(std::int64_t)>& progress) {
  const std::vector<TZIP> children = ChildrenOf(place);
  if (children.empty()) return;
  scan.push_back(ScanDownZIP);
  for (const TZIP& child : children) {
    scan.push_back(child);
    // Folders inside the pocket are shown without their content.
    if (child.CellType == kCellFolder && !SameZIP(place, PocketZIP)) {
      Collect(child, scan, seen, progress);
    }
    if (++seen % kProgressStep == 0) progress(seen);
  }
  scan.push_back(ScanUpZIP);
}

std::size_t TVNTreeFrame::Scan(const std::function<void(std::int64_t)>& progress) {
  if (!FLogix) return 0;
  std::vector<TZIP> scan;
  std::int64_t seen = 0;
  for (const TZIP& root : {RemindersZIP, FLogix->GetRootFolder(), PocketZIP, RecycleZIP}) {
    scan.push_back(root);
    Collect(root, scan, seen, progress);
  }
  FModel->Fill(scan);
  FTree->expand(FModel->index(1, 0));
  SelectZIP(FLogix->PlaceZIP());
  FScanned = true;
  ForgetPending();
  return scan.size();
}

bool TVNTreeFrame::InPocket(const QModelIndex& node) const {
  return SameZIP(FModel->ZipOf(FModel->parent(node)), PocketZIP);
}

// Brings a node's children in step with the base; below the store's
// folders also the folders further down.
void TVNTreeFrame::Reconcile(const QModelIndex& node, bool recursive) {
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
  FModel->MarkAllUnsorted();
  for (int row = 0; row < FModel->rowCount(); ++row) ResortShown(FModel->index(row, 0));
}

// Puts the children of an open node in the sort order when they are not in
// it, then does the same below them.
void TVNTreeFrame::ResortShown(const QModelIndex& node) {
  if (!FLogix || !FTree->isExpanded(node)) return;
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
