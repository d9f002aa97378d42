/*
 * Wraps the button column in a borderless scroll area whose width is fixed from the buttons and
 * recomputed on every resize, widened by the scroll bar only while the column is taller than the
 * view.
 */
#include "ui/tool_column.h"

#include <QScrollBar>

#include <algorithm>

namespace pelinor {

TToolColumn::TToolColumn(QWidget* column, QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("ToolColumn"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  setWidget(column);
  // Ignored height lets the window shrink below the buttons' height; the fixed width comes from
  // FitWidth.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
  FitWidth();
}

void TToolColumn::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  FitWidth();
}

// As wide as the buttons, and the scroll bar while the buttons do not fit.
void TToolColumn::FitWidth() {
  const bool scrolls = widget()->minimumSizeHint().height() > height();
  const int buttons = std::max(widget()->minimumWidth(), widget()->minimumSizeHint().width());
  setFixedWidth(buttons + (scrolls ? verticalScrollBar()->sizeHint().width() : 0));
}

}  // namespace pelinor
