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
  operation_ = AddCentredLabel(this, *layout, "OperationLabel", QString());
  operation_->setMinimumWidth(
      operation_->fontMetrics().horizontalAdvance(QString::fromUtf8(kWidestOperation)) + 16);

  bar_ = new QProgressBar(this);
  bar_->setObjectName("ProgressBar");
  bar_->setRange(0, kBarSteps);
  // The window keeps its size when the bar appears during an operation.
  QSizePolicy keep_room = bar_->sizePolicy();
  keep_room.setRetainSizeWhenHidden(true);
  bar_->setSizePolicy(keep_room);
  bar_->hide();
  layout->addWidget(bar_);

  cancel_ = new QPushButton(QString::fromUtf8("Отмена"), this);
  cancel_->setObjectName("CancelBtn");
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, [this] { EndWait(kWaitCancelled); });
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
}

void TTreeLoadForm::ShowProgress(const QString& what) {
  lines_.append(what);
  operation_->setText(what);
  bar_->hide();
  show();
  // A window just shown needs the events that map it before it can paint.
  // The user's clicks and keys wait: the program is inside an operation.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();
  since_paint_.start();
}

void TTreeLoadForm::SetProgress(qint64 done, qint64 total) {
  const bool first = bar_->isHidden();
  const bool finished = total > 0 && done >= total;
  if (!first && !finished && since_paint_.isValid() && since_paint_.elapsed() < kRepaintMs) {
    return;
  }
  if (total <= 0) {
    bar_->setRange(0, 0);  // an unknown amount: the busy indicator
  } else {
    bar_->setRange(0, kBarSteps);
    const qint64 bounded = std::clamp<qint64>(done, 0, total);
    bar_->setValue(static_cast<int>(static_cast<double>(bounded) / total * kBarSteps));
  }
  bar_->show();
  // Painted at once, without running other events in the middle of the
  // operation (a timer could start something else).
  repaint();
  since_paint_.start();
}

void TTreeLoadForm::HideProgress() {
  if (!lines_.isEmpty()) lines_.removeLast();
  bar_->hide();
  if (lines_.isEmpty()) {
    hide();
    return;
  }
  operation_->setText(lines_.last());
  repaint();
}

QString TTreeLoadForm::Operation() const { return operation_->text(); }

int TTreeLoadForm::WaitCancellable(const QString& what) {
  operation_->setText(what);
  bar_->setRange(0, 0);  // the busy indicator: the amount is not known
  bar_->show();
  cancel_->show();
  setModal(true);
  waiting_ = true;
  const int result = exec();
  waiting_ = false;
  setModal(false);
  cancel_->hide();
  bar_->hide();
  if (!lines_.isEmpty()) {  // a showing around the wait gets its window back
    operation_->setText(lines_.last());
    show();
  }
  return result;
}

void TTreeLoadForm::EndWait(int result) {
  if (waiting_) done(result);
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
