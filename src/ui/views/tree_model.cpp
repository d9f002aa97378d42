/*
 * Presents the tree's nodes to Qt views from one flat vector. A QModelIndex's internal id is a
 * node's position in FNodes, and each node stores its own row, which Renumber keeps current after
 * every insert or remove. Removed nodes are never erased: Forget marks them Gone and unlinks them
 * from their object's chain, so the ids held by live indexes stay valid. Children are read lazily
 * through FReadChildren in fetchMore, with FProbeChildren answering hasChildren first, and text
 * and icon are read through FReader on first draw. Every change of rows runs inside a
 * TChangeScope, and fetchMore does nothing while one is open.
 */
#include "ui/views/tree_model.h"

#include <QIcon>

#include <algorithm>

#include "logic/gui_logix.h"
#include "ui/common/object_icons.h"
#include "ui/common/ui_texts.h"

namespace pelinor {
namespace {

// Marks the model as in the middle of a change of its rows while it lives.
class TChangeScope {
 public:
  // Restores the value it found rather than false, so a scope opened inside another leaves the
  // flag set until the outer one ends.
  explicit TChangeScope(bool& changing) : FChanging(changing), FWas(changing) { FChanging = true; }
  ~TChangeScope() { FChanging = FWas; }
  TChangeScope(const TChangeScope&) = delete;
  TChangeScope& operator=(const TChangeScope&) = delete;

 private:
  bool& FChanging;
  bool FWas;
};

// Only roots get a caption here; any root other than reminders, pocket and recycle is taken to be
// the store.
QString RootCaption(const TZIP& z) {
  if (SameZIP(z, RemindersZIP)) return QString::fromUtf8(kRemindersPlace);
  if (SameZIP(z, PocketZIP)) return QString::fromUtf8(kPocketPlace);
  if (SameZIP(z, RecycleZIP)) return QString::fromUtf8(kRecyclePlace);
  return QString::fromUtf8(kStorePlace);
}

}  // namespace

TTreeModel::TTreeModel(TReader reader, QObject* parent)
    : QAbstractItemModel(parent), FReader(std::move(reader)) {}

void TTreeModel::SetChildrenSource(TChildrenReader read, TChildrenProbe probe) {
  FReadChildren = std::move(read);
  FProbeChildren = std::move(probe);
}

std::uint64_t TTreeModel::Key(const TZIP& z) {
  return ZIPKey(z);
}

// An invalid index (the invisible top) gives -1, which ChildrenOf and IndexOf treat as the top
// level.
int TTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex TTreeModel::IndexOf(int node) const {
  if (node < 0) return {};
  // Relies on the stored Row, so every change to a sibling list must be followed by Renumber
  // before an index of a later sibling is made.
  return createIndex(FNodes[static_cast<std::size_t>(node)].Row, 0, static_cast<quintptr>(node));
}

std::vector<int>& TTreeModel::ChildrenOf(int node) {
  return node < 0 ? FRoots : FNodes[static_cast<std::size_t>(node)].Children;
}

QModelIndex TTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const int p = NodeOf(parent);
  // Repeats ChildrenOf because that one is not const.
  const std::vector<int>& children = p < 0 ? FRoots : FNodes[static_cast<std::size_t>(p)].Children;
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
}

QModelIndex TTreeModel::parent(const QModelIndex& child) const {
  const int node = NodeOf(child);
  if (node < 0) return {};
  return IndexOf(FNodes[static_cast<std::size_t>(node)].Parent);
}

int TTreeModel::rowCount(const QModelIndex& parent) const {
  const int p = NodeOf(parent);
  return static_cast<int>(p < 0 ? FRoots.size() : FNodes[static_cast<std::size_t>(p)].Children.size());
}

int TTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Notes have no children, and folders in the pocket are shown without
// their content.
bool TTreeModel::Leaf(int node) const {
  const TNode& n = FNodes[static_cast<std::size_t>(node)];
  // A root is never a leaf, so the pocket and recycle roots can show content even though their
  // children below the pocket cannot.
  if (n.Parent < 0) return false;
  return n.Zip.CellType != kCellFolder ||
         SameZIP(FNodes[static_cast<std::size_t>(n.Parent)].Zip, PocketZIP);
}

bool TTreeModel::Fetched(const QModelIndex& index) const {
  const int n = NodeOf(index);
  // Also true for every node when no children reader is set, so canFetchMore is false and
  // fetchMore never calls an empty reader.
  return n < 0 || FNodes[static_cast<std::size_t>(n)].Fetched || Leaf(n) || !FReadChildren;
}

bool TTreeModel::hasChildren(const QModelIndex& parent) const {
  const int n = NodeOf(parent);
  if (n < 0) return !FRoots.empty();
  const TNode& node = FNodes[static_cast<std::size_t>(n)];
  // A read node answers from its list; an unread one answers from the cached probe, which is asked
  // at most once until it is reset to -1.
  if (Fetched(parent)) return !node.Children.empty();
  Probe(n);
  return node.HasChildren > 0;
}

// Asks the source whether a node not read has children. It is asked as
// soon as the node is added (once the views know of it) and when its
// content changes, not first when the view asks while it draws: a failed
// read may have to be told to the user.
void TTreeModel::Probe(int node) const {
  const TNode& n = FNodes[static_cast<std::size_t>(node)];
  // A missing probe function counts as no children; HasChildren is mutable so a const hasChildren
  // can fill it.
  if (n.HasChildren >= 0 || Fetched(IndexOf(node))) return;
  n.HasChildren = FProbeChildren && FProbeChildren(n.Zip) ? 1 : 0;
}

bool TTreeModel::canFetchMore(const QModelIndex& parent) const {
  return parent.isValid() && !Fetched(parent);
}

void TTreeModel::fetchMore(const QModelIndex& parent) {
  // Asked by a listener in the middle of another change: rows cannot
  // change then, and the node is read at the next asking.
  if (FChanging || !canFetchMore(parent)) return;
  const int n = NodeOf(parent);
  // Marked read and its probe dropped before the read, so a view asking during the insert signals
  // is answered from the children list. A read that returns nothing leaves the node read and empty
  // until MarkAllUnsorted reopens it.
  FNodes[static_cast<std::size_t>(n)].Fetched = true;
  FNodes[static_cast<std::size_t>(n)].HasChildren = -1;
  const std::vector<TZIP> children = FReadChildren(FNodes[static_cast<std::size_t>(n)].Zip);
  if (!children.empty()) InsertRows(n, 0, children);
}

// Only unread nodes are asked again; dataChanged lets the view redraw whether the node shows an
// expand mark.
void TTreeModel::Recheck(const QModelIndex& index) {
  if (Fetched(index)) return;
  FNodes[static_cast<std::size_t>(NodeOf(index))].HasChildren = -1;
  Probe(NodeOf(index));
  emit dataChanged(index, index);
}

// A failed read shows "?" with image -1. A folder gets a second image for its selected state
// (second argument 1), notes one image by category.
void TTreeModel::Load(const TNode& node) const {
  node.Loaded = true;
  if (node.Parent < 0) {
    node.Text = RootCaption(node.Zip);
    node.Image = node.SelectedImage = GetObjectImageIndex(kCellFolder, 0, false, 0);
    return;
  }
  TObjectProperties p;
  if (!FReader(node.Zip, p)) {
    node.Text = QStringLiteral("?");
    node.Image = node.SelectedImage = -1;
    return;
  }
  node.Text = QString::fromStdString(p.Name);
  if (node.Zip.CellType == kCellFolder) {
    node.Image = GetObjectImageIndex(kCellFolder, 0, false, p.Buried);
    node.SelectedImage = GetObjectImageIndex(kCellFolder, 1, false, p.Buried);
  } else {
    node.Image = node.SelectedImage = GetObjectImageIndex(kCellNote, p.Category, false, p.Buried);
  }
}

QVariant TTreeModel::data(const QModelIndex& index, int role) const {
  const int n = NodeOf(index);
  if (n < 0) return {};
  const TNode& node = FNodes[static_cast<std::size_t>(n)];
  // Text and icon are loaded together on the first display or decoration request and kept until
  // Renew or SetChildren clears Loaded.
  if (role != Qt::DisplayRole && role != Qt::DecorationRole) return {};
  if (!node.Loaded) Load(node);
  if (role == Qt::DisplayRole) return node.Text;
  // A folder opens when it is selected.
  QIcon icon = ObjectIcon(node.Image);
  if (node.SelectedImage != node.Image) {
    // The selected image is added at 16 and 32 pixels so the view finds a selected pixmap at
    // either size.
    for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
      icon.addPixmap(ObjectIcon(node.SelectedImage).pixmap(size), QIcon::Selected);
    }
  }
  return icon;
}

// The row is clamped to 0..size; the siblings from it on are renumbered, e.g. inserting at 1 into
// [a,b,c] gives a 0, new 1, b 2, c 3.
int TTreeModel::AddNode(int parent, int row, const TZIP& zip) {
  const int n = NewNode(parent, zip);
  std::vector<int>& siblings = ChildrenOf(parent);
  row = std::clamp(row, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + row, n);
  Renumber(siblings, row);
  return n;
}

// A node of zip below parent, in no row yet.
int TTreeModel::NewNode(int parent, const TZIP& zip) {
  const int n = static_cast<int>(FNodes.size());
  TNode node;
  node.Zip = zip;
  node.Parent = parent;
  FNodes.push_back(std::move(node));
  const auto first = FFirstOf.find(Key(zip));
  if (first != FFirstOf.end()) {
    FNodes.back().NextSame = *first;
    *first = n;
    FShared.insert(Key(zip));
  } else {
    FFirstOf.insert(Key(zip), n);
  }
  return n;
}

void TTreeModel::Clear() {
  const TChangeScope changing(FChanging);
  beginResetModel();
  FNodes.clear();
  FRoots.clear();
  FFirstOf.clear();
  FShared.clear();
  endResetModel();
}

void TTreeModel::Fill(const std::vector<TZIP>& scan) { Reset(scan, true); }

void TTreeModel::ShowRoots(const std::vector<TZIP>& roots) { Reset(roots, false); }

// The list is read with a stack of parents: ScanDownZIP makes the last added entry the parent,
// ScanUpZIP goes back one level. Example: [A, Down, B, C, Up, D] gives roots A and D with B and C
// below A. Nodes are probed only after endResetModel, when the views know them.
void TTreeModel::Reset(const std::vector<TZIP>& scan, bool fetched) {
  const TChangeScope changing(FChanging);
  beginResetModel();
  FNodes.clear();
  FRoots.clear();
  FFirstOf.clear();
  FShared.clear();
  FNodes.reserve(scan.size());
  FFirstOf.reserve(static_cast<qsizetype>(scan.size()));
  std::vector<int> parents;  // the parent of the entries being read
  int parent = -1;
  int last = -1;
  for (const TZIP& z : scan) {
    if (SameZIP(z, ScanDownZIP)) {
      parents.push_back(parent);
      parent = last;
    } else if (SameZIP(z, ScanUpZIP)) {
      if (parents.empty()) break;  // an unbalanced list ends here
      parent = parents.back();
      parents.pop_back();
    } else {
      // Appends at the end of the current parent's children.
      last = AddNode(parent, rowCount(IndexOf(parent)), z);
      FNodes[static_cast<std::size_t>(last)].Fetched = fetched;
    }
  }
  endResetModel();
  for (std::size_t n = 0; n < FNodes.size(); ++n) Probe(static_cast<int>(n));
}

std::vector<QModelIndex> TTreeModel::NodesOf(const TZIP& zip) const {
  std::vector<QModelIndex> nodes;
  // Walks the object's chain, newest node first.
  for (int n = FFirstOf.value(Key(zip), -1); n >= 0; n = FNodes[static_cast<std::size_t>(n)].NextSame) {
    nodes.push_back(IndexOf(n));
  }
  return nodes;
}

void TTreeModel::Renew(const TZIP& zip) {
  for (const QModelIndex& node : NodesOf(zip)) {
    FNodes[static_cast<std::size_t>(NodeOf(node))].Loaded = false;
    emit dataChanged(node, node);
  }
}

// Drops a removed node and everything below it from the index of objects.
void TTreeModel::Forget(int node) {
  TNode& n = FNodes[static_cast<std::size_t>(node)];
  for (const int child : n.Children) Forget(child);
  n.Children.clear();
  n.HasChildren = -1;
  n.Gone = true;
  const auto first = FFirstOf.find(Key(n.Zip));
  if (first == FFirstOf.end()) return;
  if (*first == node) {
    if (n.NextSame >= 0) {
      *first = n.NextSame;
    } else {
      FFirstOf.erase(first);
    }
  } else {
    for (int before = *first; before >= 0;) {
      int& next = FNodes[static_cast<std::size_t>(before)].NextSame;
      if (next == node) {
        next = n.NextSame;
        break;
      }
      before = next;
    }
  }
  const int left = FFirstOf.value(Key(n.Zip), -1);
  if (left < 0 || FNodes[static_cast<std::size_t>(left)].NextSame < 0) FShared.remove(Key(n.Zip));
}

void TTreeModel::RemoveNode(const QModelIndex& index) {
  const int node = NodeOf(index);
  if (node < 0) return;
  const int parent = FNodes[static_cast<std::size_t>(node)].Parent;
  const int row = FNodes[static_cast<std::size_t>(node)].Row;
  const TChangeScope changing(FChanging);
  beginRemoveRows(IndexOf(parent), row, row);
  std::vector<int>& siblings = ChildrenOf(parent);
  siblings.erase(siblings.begin() + row);
  Renumber(siblings, row);
  // Forgotten after the row is erased; Forget does not touch the sibling list, only the chain and
  // the node's own children.
  Forget(node);
  endRemoveRows();
}

QModelIndex TTreeModel::InsertNode(const QModelIndex& parent, int row, const TZIP& zip) {
  row = std::clamp(row, 0, rowCount(parent));
  const TChangeScope changing(FChanging);
  beginInsertRows(parent, row, row);
  const int node = AddNode(NodeOf(parent), row, zip);
  endInsertRows();
  // Probed after endInsertRows so views already know the node when a probe result is drawn.
  Probe(node);
  return IndexOf(node);
}

// Takes the children first..last of parent out in one step.
void TTreeModel::RemoveRows(int parent, int first, int last) {
  const TChangeScope changing(FChanging);
  beginRemoveRows(IndexOf(parent), first, last);
  std::vector<int>& siblings = ChildrenOf(parent);
  // Forgotten before the erase, while the ids are still read from the sibling list.
  for (int row = first; row <= last; ++row) Forget(siblings[static_cast<std::size_t>(row)]);
  siblings.erase(siblings.begin() + first, siblings.begin() + last + 1);
  Renumber(siblings, first);
  endRemoveRows();
}

// Puts zips in as the children of parent from row on, in one step.
void TTreeModel::InsertRows(int parent, int row, const std::vector<TZIP>& zips) {
  const TChangeScope changing(FChanging);
  beginInsertRows(IndexOf(parent), row, row + static_cast<int>(zips.size()) - 1);
  std::vector<int> added;
  added.reserve(zips.size());
  for (const TZIP& zip : zips) added.push_back(NewNode(parent, zip));
  std::vector<int>& siblings = ChildrenOf(parent);
  siblings.insert(siblings.begin() + row, added.begin(), added.end());
  Renumber(siblings, row);
  endInsertRows();
  for (const int node : added) Probe(node);
}

void TTreeModel::Renumber(const std::vector<int>& siblings, int from) {
  for (std::size_t i = static_cast<std::size_t>(from); i < siblings.size(); ++i) {
    FNodes[static_cast<std::size_t>(siblings[i])].Row = static_cast<int>(i);
  }
}

// Also marks the parent read, so a node never opened takes exactly wanted. Example: children
// [a,b,c,d], wanted [a,d,e]: b and c go in one RemoveRows(1,2), [a,d] are already in order, and e
// is inserted at row 2.
std::vector<QModelIndex> TTreeModel::SetChildren(const QModelIndex& parent,
                                                 const std::vector<TZIP>& wanted) {
  const int p = NodeOf(parent);
  if (p >= 0) {
    FNodes[static_cast<std::size_t>(p)].Fetched = true;
    FNodes[static_cast<std::size_t>(p)].HasChildren = -1;
  }
  QHash<std::uint64_t, int> wanted_at;
  wanted_at.reserve(static_cast<qsizetype>(wanted.size()));
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted_at.insert(Key(wanted[i]), static_cast<int>(i));
  const auto is_wanted = [&](int node) { return wanted_at.contains(Key(FNodes[static_cast<std::size_t>(node)].Zip)); };
  // Gone objects first, a run of neighbours at a time, from the end so rows
  // stay valid.
  for (int row = static_cast<int>(ChildrenOf(p).size()) - 1; row >= 0; --row) {
    // Each removal run is found from its last row back to the first unwanted neighbour.
    if (is_wanted(ChildrenOf(p)[static_cast<std::size_t>(row)])) continue;
    const int last = row;
    while (row > 0 && !is_wanted(ChildrenOf(p)[static_cast<std::size_t>(row - 1)])) --row;
    RemoveRows(p, row, last);
  }
  // The kept ones in the wanted order, with what lies below them.
  QHash<std::uint64_t, int> kept;
  kept.reserve(static_cast<qsizetype>(ChildrenOf(p).size()));
  for (const int child : ChildrenOf(p)) kept.insert(Key(FNodes[static_cast<std::size_t>(child)].Zip), child);
  std::vector<TZIP> kept_order;
  kept_order.reserve(ChildrenOf(p).size());
  for (const TZIP& z : wanted) {
    if (kept.contains(Key(z))) kept_order.push_back(z);
  }
  // After the removals the children hold exactly the kept objects, so Reorder gets a list of the
  // same objects and only moves rows.
  Reorder(parent, kept_order);
  // The missing ones, a run of neighbours at a time.
  for (std::size_t i = 0; i < wanted.size();) {
    if (kept.contains(Key(wanted[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < wanted.size() && !kept.contains(Key(wanted[end]))) ++end;
    // Because the kept children already stand in wanted order and earlier runs were inserted
    // before this one, position i in wanted is also row i among the children.
    InsertRows(p, static_cast<int>(i), std::vector<TZIP>(wanted.begin() + static_cast<std::ptrdiff_t>(i),
                                                          wanted.begin() + static_cast<std::ptrdiff_t>(end)));
    i = end;
  }
  // The kept ones are read again, here and wherever else they are shown.
  // (A view told of a change may read other nodes' children, which adds
  // nodes: no reference into the nodes is held across a signal.)
  std::vector<QModelIndex> result;
  result.reserve(wanted.size());
  const std::vector<int> children = ChildrenOf(p);
  for (const int child : children) {
    result.push_back(IndexOf(child));
    const TZIP zip = FNodes[static_cast<std::size_t>(child)].Zip;
    if (!kept.contains(Key(zip))) continue;
    FNodes[static_cast<std::size_t>(child)].Loaded = false;
    // Other nodes of a shared object are told one by one; those under this parent are covered by
    // the single range signal below.
    if (!FShared.contains(Key(zip))) continue;
    for (int n = FFirstOf.value(Key(zip), -1); n >= 0; n = FNodes[static_cast<std::size_t>(n)].NextSame) {
      FNodes[static_cast<std::size_t>(n)].Loaded = false;
      if (FNodes[static_cast<std::size_t>(n)].Parent != p) emit dataChanged(IndexOf(n), IndexOf(n));
    }
  }
  // One signal covers every row from the first child to the last when anything was kept; an empty
  // result sends none.
  if (!kept.isEmpty()) emit dataChanged(result.front(), result.back());
  return result;
}

// Fails without change when the counts differ or an object of wanted is missing or repeated (each
// found node is erased from the map). Example: children [a,b], wanted [b,a] moves both rows;
// wanted already in order returns true with no signals.
bool TTreeModel::Reorder(const QModelIndex& parent, const std::vector<TZIP>& wanted) {
  const std::vector<int>& children = ChildrenOf(NodeOf(parent));
  if (wanted.size() != children.size()) return false;
  std::unordered_map<std::uint64_t, int> node_of;
  node_of.reserve(children.size());
  for (const int child : children) node_of.emplace(Key(FNodes[static_cast<std::size_t>(child)].Zip), child);
  std::vector<int> order;
  order.reserve(wanted.size());
  for (const TZIP& z : wanted) {
    const auto found = node_of.find(Key(z));
    if (found == node_of.end()) return false;
    order.push_back(found->second);
    node_of.erase(found);  // each node once
  }
  if (order == children) return true;
  const QList<QPersistentModelIndex> parents{QPersistentModelIndex(parent)};
  const TChangeScope changing(FChanging);
  emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
  // Every persistent index of the model is remapped, not only this parent's children; the others
  // map to themselves.
  const QModelIndexList before = persistentIndexList();
  std::vector<int>& reordered = ChildrenOf(NodeOf(parent));
  reordered = std::move(order);
  Renumber(reordered, 0);
  // An index names its node, which keeps its id; only its row is new.
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) after.push_back(IndexOf(NodeOf(index)));
  changePersistentIndexList(before, after);
  emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
  return true;
}

// Gone nodes are skipped, and only nodes with children need sorting again. The rechecks are
// collected and made after the loop, so no signal is sent while a reference into the nodes is
// held.
void TTreeModel::MarkAllUnsorted(bool others_shown) {
  std::vector<int> ask;
  for (std::size_t n = 0; n < FNodes.size(); ++n) {
    TNode& node = FNodes[n];
    if (node.Gone) continue;
    node.Unsorted = !node.Children.empty();
    if (!others_shown) continue;
    // A node read without children keeps nothing worth keeping: it is read
    // again when wanted, since it may have some now.
    if (node.Fetched && node.Children.empty() && !Leaf(static_cast<int>(n))) {
      node.Fetched = false;
      ask.push_back(static_cast<int>(n));
    } else if (node.HasChildren >= 0) {
      // Only unread nodes keep a probe answer; read nodes have it reset to -1 when they are read.
      ask.push_back(static_cast<int>(n));
    }
  }
  for (const int n : ask) Recheck(IndexOf(n));
}

bool TTreeModel::Unsorted(const QModelIndex& node) const {
  const int n = NodeOf(node);
  return n >= 0 && FNodes[static_cast<std::size_t>(n)].Unsorted;
}

void TTreeModel::SetSorted(const QModelIndex& node) {
  const int n = NodeOf(node);
  if (n >= 0) FNodes[static_cast<std::size_t>(n)].Unsorted = false;
}

TZIP TTreeModel::ZipOf(const QModelIndex& node) const {
  const int n = NodeOf(node);
  // The invalid index, the invisible top, has no object.
  return n < 0 ? _NoZIP : FNodes[static_cast<std::size_t>(n)].Zip;
}

}  // namespace pelinor
