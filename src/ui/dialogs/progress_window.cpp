#include "ui/dialogs/progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/common/dialog_parts.h"

namespace pelinor {
namespace {

// The bar counts in thousandths: totals beyond the range of int are fine.
constexpr int kBarSteps = 1000;

// The longest line a caller uses today; the window is made that wide, so it
// does not change size from one operation to the next.
constexpr const char* kWidestOperation = "по импорту заметок (синхронизации хранилища)";

QLabel* AddCentredLabel(QWidget* parent, QBoxLayout& layout, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  layout.addWidget(label);
  return label;
}

}  // namespace

TTreeLoadForm::TTreeLoadForm(QWidget* parent) : QDialog(parent, kDialogWithoutSystemButtons) {
  setObjectName("TreeLoadForm");
  setWindowTitle(QString::fromUtf8("Сканирование хранилища заметок"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(24, 16, 24, 16);

  QLabel* attention = NewBoldLabel(this, "AttentionLabel", QString::fromUtf8("ВНИМАНИЕ !"));
  attention->setAlignment(Qt::AlignCenter);
  layout->addWidget(attention);
  AddCentredLabel(this, *layout, "NoticeLabel",
                  QString::fromUtf8("Выполняется ответственная операция"));
  FOperation = AddCentredLabel(this, *layout, "OperationLabel", QString());
  FOperation->setMinimumWidth(
      FOperation->fontMetrics().horizontalAdvance(QString::fromUtf8(kWidestOperation)) + 16);

  FBar = new QProgressBar(this);
  FBar->setObjectName("ProgressBar");
  FBar->setRange(0, kBarSteps);
  // The window keeps its size when the bar appears during an operation.
  QSizePolicy keep_room = FBar->sizePolicy();
  keep_room.setRetainSizeWhenHidden(true);
  FBar->setSizePolicy(keep_room);
  FBar->hide();
  layout->addWidget(FBar);

  FCancel = new QPushButton(QString::fromUtf8("Отмена"), this);
  FCancel->setObjectName("CancelBtn");
  FCancel->hide();
  connect(FCancel, &QPushButton::clicked, this, [this] { EndWait(kWaitCancelled); });
  layout->addWidget(FCancel, 0, Qt::AlignHCenter);
}

void TTreeLoadForm::ShowProgress(const QString& what) {
  FLines.append(what);
  FOperation->setText(what);
  FBar->hide();
  show();
  // A window just shown needs the events that map it before it can paint.
  // The user's clicks and keys wait: the program is inside an operation.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();
  FSincePaint.start();
}

void TTreeLoadForm::SetProgress(qint64 done, qint64 total) {
  const bool first = FBar->isHidden();
  const bool finished = total > 0 && done >= total;
  if (!first && !finished && FSincePaint.isValid() && FSincePaint.elapsed() < kRepaintMs) {
    return;
  }
  if (total <= 0) {
    FBar->setRange(0, 0);  // an unknown amount: the busy indicator
  } else {
    FBar->setRange(0, kBarSteps);
    const qint64 bounded = std::clamp<qint64>(done, 0, total);
    FBar->setValue(static_cast<int>(static_cast<double>(bounded) / total * kBarSteps));
  }
  FBar->show();
  // Painted at once, without running other events in the middle of the
  // operation (a timer could start something else).
  repaint();
  FSincePaint.start();
}

void TTreeLoadForm::HideProgress() {
  if (!FLines.isEmpty()) FLines.removeLast();
  FBar->hide();
  if (FLines.isEmpty()) {
    hide();
    return;
  }
  FOperation->setText(FLines.last());
  repaint();
}

QString TTreeLoadForm::Operation() const { return FOperation->text(); }

int TTreeLoadForm::WaitCancellable(const QString& what) {
  FOperation->setText(what);
  FBar->setRange(0, 0);  // the busy indicator: the amount is not known
  FBar->show();
  FCancel->show();
  setModal(true);
  FWaiting = true;
  const int result = exec();
  FWaiting = false;
  setModal(false);
  FCancel->hide();
  FBar->hide();
  if (!FLines.isEmpty()) {  // a showing around the wait gets its window back
    FOperation->setText(FLines.last());
    show();
  }
  return result;
}

void TTreeLoadForm::EndWait(int result) {
  if (FWaiting) done(result);
}

// The operations cannot be interrupted: neither Esc nor the window
// manager's close hides the window, only HideProgress does. The wait for
// the update's download ends as cancelled.
void TTreeLoadForm::reject() { EndWait(kWaitCancelled); }
void TTreeLoadForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  EndWait(kWaitCancelled);
}

}  // namespace pelinor
