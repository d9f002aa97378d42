/*
 * Builds the tree frame: a headerless QTreeView over TTreeModel plus the shared button panel. The
 * model gets its children through callbacks into this frame. Selection, click and double-click
 * signals are forwarded, and the FSelecting flag keeps selections made by the program out of
 * SelectionChanged. The event filter turns Enter into Entered.
 */
#include "ui/views/tree_frame.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/views/list_frame.h"

namespace pelinor {

TVNTreeFrame::TVNTreeFrame(TTreeModel::TReader reader, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VNTreeFrame"));
  setMinimumWidth(142);
  FModel = new TTreeModel(std::move(reader), this);
  // Without a base, the callbacks report no children, so nodes stay empty until a base is set.
  FModel->SetChildrenSource(
      [this](const TZIP& place) { return FLogix ? ChildrenOf(place) : std::vector<TZIP>{}; },
      [this](const TZIP& place) { return FLogix && HasShownChildren(place); });
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VNTree"));
  FTree->setModel(FModel);
  FTree->setHeaderHidden(true);
  FTree->setIndentation(19);
  FTree->setUniformRowHeights(true);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setIconSize(QSize(16, 16));
  // Double click is reported as Entered instead of opening or closing the node.
  FTree->setExpandsOnDoubleClick(false);
  FTree->installEventFilter(this);
  // currentChanged is emitted inside setCurrentIndex, so SelectZIP's flag is still set when this
  // runs.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!FSelecting) emit SelectionChanged();
  });
  // An opened node shows its children at once, also when the view would
  // read them only at its next layout (a hidden tree).
  connect(FTree, &QTreeView::expanded, FModel, &TTreeModel::fetchMore);
  connect(FTree, &QTreeView::clicked, this, &TVNTreeFrame::Clicked);
  connect(FTree, &QTreeView::doubleClicked, this, &TVNTreeFrame::Entered);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FTree, 1);
  layout->addWidget(Buttons.MakePanel(QStringLiteral("Дерево заметок"), this));
}

bool TVNTreeFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FTree && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit Entered();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QModelIndex TVNTreeFrame::SelectedNode() const { return FTree->currentIndex(); }

TZIP TVNTreeFrame::SelectedZIP() const { return FModel->ZipOf(SelectedNode()); }

TZIP TVNTreeFrame::SelectedParentZIP() const {
  return FModel->ZipOf(FModel->parent(SelectedNode()));
}

void TVNTreeFrame::SelectZIP(const TZIP& zip, const TZIP& parent) {
  // Reveal runs first so that nodes below unopened folders exist when NodesOf looks for them.
  Reveal(zip, parent);
  const std::vector<QModelIndex> nodes = FModel->NodesOf(zip);
  if (nodes.empty()) return;
  QModelIndex chosen = nodes.front();
  // The last node below parent wins. With no parent, or none below it, the first node is kept.
  for (const QModelIndex& node : nodes) {
    if (!IsNoZIP(parent) && SameZIP(FModel->ZipOf(FModel->parent(node)), parent)) chosen = node;
  }
  // A selection made by the program is not the user's choice of a place.
  FSelecting = true;
  FTree->setCurrentIndex(chosen);
  FSelecting = false;
  FTree->scrollTo(chosen);
}

}  // namespace pelinor
