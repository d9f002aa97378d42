// The tree frame: the scan of the whole store that fills it, its node by
// node updates, its events, and the warning about a big and slow base.
#include <QApplication>
#include <QTreeView>

#include <unordered_set>

#include "ui/list_frame.h"
#include "ui/main_window.h"
#include "ui/tree_frame.h"
#include "ui/ui_texts.h"
#include "ui/update_config.h"
#include "ui/window_dialogs.h"

namespace pelinor {
namespace {

bool IsFolder(const TZIP& z) { return !IsNoZIP(z) && z.CellType == kCellFolder; }

// The size warning is given at most once per run.
bool g_size_warned = false;

constexpr std::size_t kBigBase = 450;
constexpr std::size_t kHugeBase = 900;
constexpr qint64 kSlowScanMs = 1000;
constexpr qint64 kVerySlowScanMs = 2000;
// How often a scan tells the progress window how far it is.
constexpr std::int64_t kProgressStep = 512;

}  // namespace

void TvnForm::ResetSizeWarning() { g_size_warned = false; }

// The sorted sub-folders and then the sorted notes of a place, as the tree
// shows them.
std::vector<TZIP> TvnForm::TreeChildren(const TZIP& place) {
  const TSettingsRec& s = FLogix->Settings();
  std::vector<TZIP> children;
  for (const std::uint8_t kind : {kKindFolders, kKindNotes}) {
    std::unique_ptr<TZIPList> list = FLogix->GetFolderContents(place, kind);
    FLogix->SortNoteList(*list, s.SortBy, s.InvertSortSequence, s.ShowBuried);
    children.insert(children.end(), list->GetZIPs().begin(), list->GetZIPs().end());
  }
  return children;
}

void TvnForm::CollectChildren(const TZIP& place, std::vector<TZIP>& scan, std::int64_t& seen) {
  const std::vector<TZIP> children = TreeChildren(place);
  if (children.empty()) return;
  scan.push_back(ScanDownZIP);
  for (const TZIP& child : children) {
    scan.push_back(child);
    // Folders inside the pocket are shown without their content.
    if (child.CellType == kCellFolder && !SameZIP(place, PocketZIP)) {
      CollectChildren(child, scan, seen);
    }
    if (++seen % kProgressStep == 0) FWindows.SetProgress(seen, 0);
  }
  scan.push_back(ScanUpZIP);
}

void TvnForm::ScanTree() {
  if (!FLogix) return;
  TProgressScope progress(FWindows, QStringLiteral("по сканированию хранилища заметок"));
  const qint64 started = Ticks();
  std::vector<TZIP> scan;
  std::int64_t seen = 0;
  for (const TZIP& root : {RemindersZIP, FLogix->GetRootFolder(), PocketZIP, RecycleZIP}) {
    scan.push_back(root);
    CollectChildren(root, scan, seen);
  }
  SizeCheck(scan.size(), Ticks() - started);
  FTreeFrame->Model().Fill(scan);
  FTreeFrame->Tree()->expand(FTreeFrame->Model().index(1, 0));
  FTreeFrame->SelectZIP(FLogix->PlaceZIP());
  FTreeScanned = true;
}

// A big base that also scans slowly gets one warning per run; a big base
// that scans fast gets none, since the size alone says nothing about speed.
void TvnForm::SizeCheck(std::size_t entries, qint64 elapsed_ms) {
  if (g_size_warned) return;
  const std::string site = WebSite();
  if (entries > kHugeBase && elapsed_ms > kVerySlowScanMs) {
    g_size_warned = true;
    FDialogs.MessageBox(Cp(ui_msg::kHugeBaseTitle), Cp(ui_msg::kHugeBaseText) + site,
                        TMsgIcon::Warning, TMsgButtons::Ok);
  } else if (entries > kBigBase && elapsed_ms > kSlowScanMs &&
             !InterfaceSettings().MinimalDialogs) {
    g_size_warned = true;
    FDialogs.MessageBox(Cp(ui_msg::kBigBaseTitle), Cp(ui_msg::kBigBaseText) + site,
                        TMsgIcon::Information, TMsgButtons::Ok);
  }
}

// Brings a node's children in step with the base; below the store's
// folders also the folders further down.
void TvnForm::ReconcileNode(const QModelIndex& node, bool recursive) {
  TTreeModel& model = FTreeFrame->Model();
  const TZIP zip = model.ZipOf(node);
  const bool in_pocket = SameZIP(model.ZipOf(model.parent(node)), PocketZIP);
  const std::vector<TZIP> wanted = in_pocket ? std::vector<TZIP>{} : TreeChildren(zip);
  const std::vector<QModelIndex> children = model.SetChildren(node, wanted);
  const bool virtual_root =
      SameZIP(zip, PocketZIP) || SameZIP(zip, RemindersZIP) || SameZIP(zip, RecycleZIP);
  if (!recursive || virtual_root) return;
  for (const QModelIndex& child : children) {
    if (model.ZipOf(child).CellType == kCellFolder) ReconcileNode(child, true);
  }
}

// A new sort order keeps the tree as the user left it: the children of the
// roots and folders shown open are put in the new order in place (the
// others when they are opened), instead of a new scan that would close
// every folder.
void TvnForm::ResortTree() {
  if (!FTreeScanned) return;
  TTreeModel& model = FTreeFrame->Model();
  model.MarkAllUnsorted();
  for (int row = 0; row < model.rowCount(); ++row) ResortShown(model.index(row, 0));
}

// Puts the children of an open node in the sort order when they are not in
// it, then does the same below them.
void TvnForm::ResortShown(const QModelIndex& node) {
  if (!FLogix || !FTreeFrame->Tree()->isExpanded(node)) return;
  TTreeModel& model = FTreeFrame->Model();
  if (model.Unsorted(node)) {
    model.SetSorted(node);
    const bool in_pocket = SameZIP(model.ZipOf(model.parent(node)), PocketZIP);
    // Another set of children (deleted notes shown or hidden now) is
    // brought in step node by node.
    if (!in_pocket && !model.Reorder(node, TreeChildren(model.ZipOf(node)))) {
      ReconcileNode(node, false);
    }
  }
  for (int row = 0; row < model.rowCount(node); ++row) ResortShown(model.index(row, 0, node));
}

void TvnForm::RefreshTreeNode(const TZIP& place) {
  if (!FTreeScanned) return;
  TTreeModel& model = FTreeFrame->Model();
  for (const QModelIndex& node : model.NodesOf(place)) ReconcileNode(node, true);
}

void TvnForm::RefreshTreeObject(const TZIP& z) {
  if (!FTreeScanned) return;
  TTreeModel& model = FTreeFrame->Model();
  const bool shown = FLogix->Settings().ShowBuried || FLogix->IsAlive(z);
  std::vector<QModelIndex> nodes = model.NodesOf(z);
  if (!shown) {
    // Removed from the end, so the rows of the others stay valid.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) model.RemoveNode(*it);
    return;
  }
  if (!nodes.empty()) {
    model.Renew(z);
    return;
  }
  // Not in the tree yet (a new object): its folder's nodes get their
  // children again, in the sorted order.
  for (const QModelIndex& folder : model.NodesOf(FLogix->GetParentFolder(z))) {
    if (!SameZIP(model.ZipOf(model.parent(folder)), PocketZIP)) ReconcileNode(folder, false);
  }
}

void TvnForm::TreeSelectionChanged() {
  if (!FLogix || FActiveFrame != FTreeFrame) return;
  const TZIP z = FTreeFrame->SelectedZIP();
  if (IsFolder(z) && !SameZIP(z, FLogix->PlaceZIP())) ShowPlace(z);
}

void TvnForm::TreeClicked() {
  if (!FLogix) return;
  const TZIP z = FTreeFrame->SelectedZIP();
  if (IsNoZIP(z) || z.CellType != kCellNote) return;
  const TZIP parent = FTreeFrame->SelectedParentZIP();
  if (IsNoZIP(parent) || SameZIP(parent, FLogix->PlaceZIP())) SelectNote(z);
}

void TvnForm::EnterTreeSelection() {
  if (!FLogix || FActiveFrame != FTreeFrame) return;
  const TZIP z = FTreeFrame->SelectedZIP();
  if (IsNoZIP(z)) return;
  if (z.CellType != kCellNote) {
    TreeSelectionChanged();
    return;
  }
  const TZIP parent = FTreeFrame->SelectedParentZIP();
  if (!IsNoZIP(parent) && !SameZIP(parent, FLogix->PlaceZIP())) ShowPlace(parent);
  SelectNote(z);
}

}  // namespace pelinor
