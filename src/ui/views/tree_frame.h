// TVNTreeFrame: the whole store as a tree (the model of tree_model.h) with
// the same bottom panel of five buttons as the list frame.
#pragma once

#include <QWidget>

#include "ui/views/frame_buttons.h"
#include "ui/views/tree_model.h"

class QTreeView;

namespace pelinor {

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
  // Selects a node of zip, preferring one below parent when given.
  void SelectZIP(const TZIP& zip, const TZIP& parent = _NoZIP);

  TFrameButtons Buttons;

 signals:
  void SelectionChanged();
  void Clicked();
  // Double click or Enter on a node.
  void Entered();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeView* FTree = nullptr;
  TTreeModel* FModel = nullptr;
  bool FSelecting = false;
};

}  // namespace pelinor
