// TVNTreeFrame: the whole store as a tree (the model of tree_model.h) with
// the same bottom panel of five buttons as the list frame.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/views/frame_buttons.h"
#include "ui/views/tree_model.h"

class QTreeView;

namespace pelinor {

class TGUILogix;

class TVNTreeFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TVNTreeFrame(TTreeModel::TReader reader, QWidget* parent = nullptr);

  QTreeView* Tree() const { return FTree; }
  TTreeModel& Model() const { return *FModel; }

  // The ZIP of the selected node and of its parent node (_NoZIP for none).
  TZIP SelectedZIP() const;
  TZIP SelectedParentZIP() const;
  QModelIndex SelectedNode() const;
  // Selects a node of zip, preferring one below parent when given; the
  // folders down to it are read and opened as needed.
  void SelectZIP(const TZIP& zip, const TZIP& parent = _NoZIP);

  // The base the tree shows (nullptr: none); the tree is empty until the
  // next Scan.
  void SetLogix(TGUILogix* logix);
  bool Scanned() const { return FScanned; }
  // Lets the next showing scan again (another base).
  void ForgetScan();
  // Whether the tree is the frame shown. A hidden tree puts off the
  // changes of whole places and a new sort order, which can touch many
  // nodes, until it is shown again: a command run in the list then costs
  // the same in a big base as in a small one.
  void SetActive(bool active);
  // A new sort order while the tree is not shown: the tree is put in it,
  // as Resort does, when it is shown next.
  void ResortWhenShown();
  // Builds the tree anew from the base, in the sort order of the settings:
  // the reminder list, the store, the pocket and the deletion queue, with
  // the store open and the current place selected. A node's children are
  // read when it is opened (or a node below it is to be shown), so the
  // cost does not grow with the base. progress gets the count of nodes
  // read. Returns the number of nodes.
  std::size_t Scan(const std::function<void(std::int64_t)>& progress);
  // A new sort order keeps the tree as the user left it: the children of
  // the roots and folders shown open are put in the new order in place
  // (the others when they are opened), instead of a new scan that would
  // close every folder.
  void Resort();
  // Puts the children of an open node in the sort order when they are not
  // in it, then does the same below them (a folder opened after a change
  // of the sort order).
  void ResortShown(const QModelIndex& node);
  // Following the base after a change (nothing before the first scan): an
  // object read again, added, or removed when hidden now (buried while
  // buried objects are not shown); a place's nodes, with everything below
  // them, brought in step; an object moved between two folders. Nodes
  // whose children were never read keep nothing to change: they are read
  // as they are when opened.
  void FollowObject(const TZIP& z);
  void FollowPlace(const TZIP& place);
  void FollowMove(const TZIP& z, const TZIP& from, const TZIP& to);

  TFrameButtons Buttons;

 signals:
  void SelectionChanged();
  void Clicked();
  // Double click or Enter on a node.
  void Entered();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<TZIP> ChildrenOf(const TZIP& place);
  bool HasShownChildren(const TZIP& place);
  void Reveal(const TZIP& zip, const TZIP& parent);
  void Reconcile(const QModelIndex& node, bool recursive);
  bool InPocket(const QModelIndex& node) const;
  void ForgetPending();

  QTreeView* FTree = nullptr;
  TTreeModel* FModel = nullptr;
  bool FSelecting = false;
  TGUILogix* FLogix = nullptr;
  bool FScanned = false;
  bool FActive = false;
  // Whether deleted objects were shown when the tree was last put in the
  // sort order.
  bool FBuriedShown = false;
  // What waits for the tree to be shown.
  bool FResortPending = false;
  std::vector<TZIP> FPendingPlaces;
};

}  // namespace pelinor
