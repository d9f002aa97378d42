/*
 * Builds the shared layout of the postpone views. It has a read-only, borderless explanation
 * joined from the given lines, a wrapped question and four period radio buttons in an exclusive
 * group. Subclasses append button rows below in the order they call AddButtonRow.
 */
#include "ui/views/postpone_frame.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pelinor {

TPostponeFrame::TPostponeFrame(const char* name, std::initializer_list<const char*> lines,
                               const char* question, const char* radio_prefix, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QLatin1String(name));
  setMinimumWidth(142);
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(4, 4, 4, 4);

  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("InfoMemo"));
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setFocusPolicy(Qt::NoFocus);
  // A button-coloured background on both the widget and its viewport makes the text look like part
  // of the panel rather than an input field.
  memo->setBackgroundRole(QPalette::Button);
  memo->viewport()->setBackgroundRole(QPalette::Button);
  QStringList text;
  for (const char* line : lines) text << QString::fromUtf8(line);
  memo->setPlainText(text.join(QChar('\n')));
  FLayout->addWidget(memo, 1);

  auto* label = new QLabel(QString::fromUtf8(question), this);
  label->setWordWrap(true);
  FLayout->addWidget(label);
  FPeriods = new QButtonGroup(this);
  const char* const kPeriods[] = {"на день", "на неделю", "на месяц", "навсегда !"};
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(kPeriods[i]), this);
    radio->setObjectName(QLatin1String(radio_prefix) + QString::number(i + 1));
    // Group ids 0 to 3 match Period's values, while object names count 1 to 4. For example, the
    // prefix "RemindRadio" gives "RemindRadio1" for a day.
    FPeriods->addButton(radio, i);
    FLayout->addWidget(radio);
  }
  // A week is checked at the start.
  FPeriods->button(1)->setChecked(true);
}

int TPostponeFrame::Period() const {
  const int checked = FPeriods->checkedId();
  // Any id outside 0 to 2, including -1 when nothing is checked, reads as for ever (3).
  return checked >= 0 && checked < 3 ? checked : 3;
}

QWidget* TPostponeFrame::AddButtonRow() {
  auto* row = new QWidget(this);
  auto* buttons = new QHBoxLayout(row);
  buttons->setContentsMargins(0, 0, 0, 0);
  FLayout->addWidget(row);
  return row;
}

QPushButton* TPostponeFrame::AddButton(QWidget* row, const char* name, const char* caption,
                                       const char* hint) {
  auto* button = new QPushButton(QString::fromUtf8(caption), row);
  button->setObjectName(QLatin1String(name));
  // An empty hint leaves the button without a tooltip.
  if (*hint != '\0') button->setToolTip(QString::fromUtf8(hint));
  row->layout()->addWidget(button);
  return button;
}

}  // namespace pelinor
