// What the reminder view and the deletion-queue view have in common: an
// explanation in a read-only text, a question with four periods and the
// buttons that answer it.
#pragma once

#include <QWidget>

#include <initializer_list>

class QButtonGroup;
class QPushButton;
class QVBoxLayout;

namespace pelinor {

class TPostponeFrame : public QWidget {
  Q_OBJECT
 public:
  // The chosen period: 0 a day, 1 a week, 2 a month, 3 for ever (none of the
  // first three chosen).
  int Period() const;

 protected:
  // lines: the explanation; radio_prefix: the radio buttons' names (prefix +
  // 1..4); question: the label above them.
  TPostponeFrame(const char* name, std::initializer_list<const char*> lines,
                 const char* question, const char* radio_prefix, QWidget* parent);
  QPushButton* AddButton(QWidget* row, const char* name, const char* caption, const char* hint);
  QWidget* AddButtonRow();

  QVBoxLayout* FLayout = nullptr;
  QButtonGroup* FPeriods = nullptr;
};

}  // namespace pelinor
