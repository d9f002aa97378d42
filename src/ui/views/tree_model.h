// The nodes of the tree frame as a Qt item model. A node holds its ZIP and
// its place in the tree; its text and icon are read from the base when the
// view first draws it. The tree starts from a scan list (or its roots
// alone) and is then changed node by node. With a source of children, a
// node's children are read when the view first wants them (a folder
// opened): nodes never opened cost nothing, whatever the size of the base.
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/views/list_model.h"

namespace pelinor {

class TTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  using TReader = TListModel::TReader;
  // The children an object's node shows, in their order.
  using TChildrenReader = std::function<std::vector<TZIP>(const TZIP&)>;
  // Whether that list would hold anything (asked before it is read).
  using TChildrenProbe = std::function<bool(const TZIP&)>;

  explicit TTreeModel(TReader reader, QObject* parent = nullptr);
  // Without a source every node's children are what it was given.
  void SetChildrenSource(TChildrenReader read, TChildrenProbe probe);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  // Reads the children of a node not read yet.
  void fetchMore(const QModelIndex& parent) override;

  // Replaces every node by the tree the scan list describes (entries in
  // pre-order, children between ScanDownZIP and ScanUpZIP); every node's
  // children are the ones listed.
  void Fill(const std::vector<TZIP>& scan);
  // Replaces every node by roots whose children are not read yet.
  void ShowRoots(const std::vector<TZIP>& roots);
  void Clear();
  std::size_t NodeCount() const { return FNodes.size(); }

  // Whether a node's children are in the model (read, or given). Nodes that
  // cannot have any (notes, folders in the pocket) count as read.
  bool Fetched(const QModelIndex& node) const;
  // A node not read yet whose content changed: whether it has children is
  // asked again, also by the view.
  void Recheck(const QModelIndex& node);

  // The nodes that show zip (a note can be in the store and in the pocket).
  std::vector<QModelIndex> NodesOf(const TZIP& zip) const;
  // Reads the nodes of zip again when they are shown.
  void Renew(const TZIP& zip);
  void RemoveNode(const QModelIndex& node);
  QModelIndex InsertNode(const QModelIndex& parent, int row, const TZIP& zip);
  // Makes parent's children exactly wanted, in that order: nodes whose
  // object is gone are removed, missing ones added, the others kept (with
  // their own children) and read again. Neighbours removed or added
  // together are one change of rows. Returns the kept and added children.
  std::vector<QModelIndex> SetChildren(const QModelIndex& parent, const std::vector<TZIP>& wanted);
  // Puts parent's children in the order of wanted, which must hold exactly
  // the objects they show: the nodes stay (with what the view keeps of
  // them: expanded, selected, current), only their rows change. False, and
  // nothing changed, when wanted holds other objects.
  bool Reorder(const QModelIndex& parent, const std::vector<TZIP>& wanted);

  // Nodes whose children are to be put in the sort order again before they
  // are shown (a new order is applied to the shown nodes at once and to the
  // others when they are opened). When other objects may be shown now
  // (deleted ones shown or hidden), the nodes read without children are
  // read again when wanted, and those not read are asked again whether
  // they have children.
  void MarkAllUnsorted(bool others_shown);
  bool Unsorted(const QModelIndex& node) const;
  void SetSorted(const QModelIndex& node);

  TZIP ZipOf(const QModelIndex& node) const;

 private:
  struct TNode {
    TZIP Zip;
    int Parent = -1;  // -1: a root
    int Row = 0;
    std::vector<int> Children;
    int NextSame = -1;  // the next node of the same object, -1: none
    bool Unsorted = false;
    bool Fetched = false;
    bool Gone = false;  // removed from the tree
    // Whether a node not read has children: -1 not asked yet.
    mutable signed char HasChildren = -1;
    // What the node shows, read on first need.
    mutable bool Loaded = false;
    mutable QString Text;
    mutable int Image = -1;
    mutable int SelectedImage = -1;
  };

  static std::uint64_t Key(const TZIP& z);
  int NodeOf(const QModelIndex& index) const;
  bool Leaf(int node) const;
  void Probe(int node) const;
  void Reset(const std::vector<TZIP>& scan, bool fetched);
  QModelIndex IndexOf(int node) const;
  std::vector<int>& ChildrenOf(int node);
  int AddNode(int parent, int row, const TZIP& zip);
  int NewNode(int parent, const TZIP& zip);
  void Renumber(const std::vector<int>& siblings, int from);
  void RemoveRows(int parent, int first, int last);
  void InsertRows(int parent, int row, const std::vector<TZIP>& zips);
  void Forget(int node);
  void Load(const TNode& node) const;

  TReader FReader;
  TChildrenReader FReadChildren;
  TChildrenProbe FProbeChildren;
  // Rows are being changed (listeners are told of it now).
  bool FChanging = false;
  std::vector<TNode> FNodes;
  std::vector<int> FRoots;
  // The newest node of each object; the others follow by NextSame. An
  // open-addressed table: a big base fills it with a node per object.
  QHash<std::uint64_t, int> FFirstOf;
  // The objects shown by more than one node (in the pocket or the reminder
  // list as well): few, so asking is cheap.
  QSet<std::uint64_t> FShared;
};

}  // namespace pelinor
