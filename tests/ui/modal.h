// Driving a modal dialog from a test: the action runs once the dialog's own
// event loop is up, and must close the dialog. A dialog that did not come up,
// or is still open after the action, fails the test; the open one is closed
// so that a broken test cannot hang in exec.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <string>

namespace pelinor::testing {

inline void WhenModal(QDialog& dialog, std::function<void()> act) {
  QTimer::singleShot(0, &dialog, [&dialog, act] {
    if (QApplication::activeModalWidget() != &dialog) {
      ADD_FAILURE() << "the dialog " << dialog.objectName().toStdString() << " is not shown modally";
      return;
    }
    act();
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the dialog " << dialog.objectName().toStdString() << " stayed open";
      dialog.reject();
    }
  });
}

// The widget of parent with this objectName; null (and a failure) when missing.
template <typename Widget>
Widget* Child(const QWidget& parent, const char* name) {
  auto* child = parent.findChild<Widget*>(name);
  EXPECT_NE(child, nullptr) << "no widget " << name;
  return child;
}

inline void Click(const QWidget& parent, const char* name) {
  if (auto* button = Child<QAbstractButton>(parent, name)) button->click();
}

// The text of a label of parent, as UTF-8.
inline std::string LabelText(const QWidget& parent, const char* name) {
  auto* label = Child<QLabel>(parent, name);
  return label != nullptr ? label->text().toStdString() : std::string();
}

}  // namespace pelinor::testing
