// Driving a modal dialog from a test: the action runs once the dialog's own
// loop has started, finds widgets by their objectName and clicks them. A
// dialog the action leaves open is closed (and the test fails), so a broken
// test cannot hang in exec().
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace pelinor::testing {

inline void WhenModal(std::function<void(QDialog&)> action) {
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog is open";
      return;
    }
    action(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the test left " << dialog->objectName().toStdString() << " open";
      dialog->done(QDialog::Rejected);
    }
  });
}

// The child of that type and name; fails the test when there is none.
template <class T>
T* Child(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(name);
  if (child == nullptr) ADD_FAILURE() << "no " << name;
  return child;
}

inline void Click(QWidget& parent, const char* name) {
  if (auto* button = Child<QAbstractButton>(parent, name)) button->click();
}

}  // namespace pelinor::testing
