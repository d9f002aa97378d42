/*
 * Builds the list frame: a flat, single-selection QTreeView over TListModel, with column widths
 * fixed once, plus the bottom button panel. Keys go through an event filter on the view. Enter
 * becomes Entered, and released navigation keys are reported. Clicks and double clicks are
 * forwarded as signals. SelectZIP and SelectedZIP translate between ZIPs and model rows.
 */
#include "ui/views/list_frame.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>


namespace pelinor {
namespace {

// Column widths at 96 dpi.
constexpr int kColumnWidths[TListModel::kColumnCount] = {33, 100, 80, 80, 60, 60};

}  // namespace

TVNListFrame::TVNListFrame(TListModel::TReader reader, TListModel::TClock now, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("VNListFrame"));
  setMinimumWidth(142);
  FModel = new TListModel(std::move(reader), std::move(now), this);
  FList = new QTreeView(this);
  FList->setObjectName(QStringLiteral("VNList"));
  FList->setModel(FModel);
  FList->setRootIsDecorated(false);
  FList->setItemsExpandable(false);
  FList->setUniformRowHeights(true);
  FList->setAllColumnsShowFocus(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setIconSize(QSize(16, 16));
  FList->header()->setStretchLastSection(false);
  FList->header()->setSectionsMovable(false);
  // The design's widths, or what the caption needs where more (a larger
  // font, another style), so no caption is cut. The date columns also fit
  // a date; "до " before an expiry may be cut, the cell's tip shows it whole.
  const int date = QFontMetrics(FList->font()).horizontalAdvance(QStringLiteral("00.00.0000")) +
                   2 * FList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 4;
  // Each column takes the larger of its design width and the header's hint, and the two date
  // columns may grow further to fit date. For example, a design width of 60 and a hint of 72 give
  // 72, and a date measuring 78 then gives 78.
  for (int c = 0; c < TListModel::kColumnCount; ++c) {
    int width = std::max(kColumnWidths[c], FList->header()->sectionSizeHint(c));
    if (c == TListModel::kReminderColumn || c == TListModel::kExpiryColumn) {
      width = std::max(width, date);
    }
    FList->setColumnWidth(c, width);
  }
  // A filter sees key events before the view handles them, so Enter can be consumed here.
  FList->installEventFilter(this);
  connect(FList, &QTreeView::clicked, this, &TVNListFrame::Clicked);
  connect(FList, &QTreeView::doubleClicked, this, &TVNListFrame::Entered);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FList, 1);
  layout->addWidget(Buttons.MakePanel(QStringLiteral("Список заметок"), this));
}

bool TVNListFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FList) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit Entered();
      return true;
    }
  } else if (event->type() == QEvent::KeyRelease) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Home:
      case Qt::Key_End:
        emit NavigationKeyReleased();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TVNListFrame::SelectZIP(const TZIP& zip) {
  if (FModel->rowCount() == 0) return;
  // A missing or unknown zip falls back to row 0. An empty model leaves the selection untouched.
  int row = IsNoZIP(zip) ? -1 : FModel->RowOf(zip);
  if (row < 0) row = 0;
  const QModelIndex index = FModel->index(row, 0);
  FList->setCurrentIndex(index);
  FList->scrollTo(index);
}

TZIP TVNListFrame::SelectedZIP() const {
  // Selection is single, so the first selected row is the only one.
  const QModelIndexList selected = FList->selectionModel()->selectedRows();
  if (selected.isEmpty()) return _NoZIP;
  return FModel->ZipAt(selected.first().row());
}

}  // namespace pelinor
