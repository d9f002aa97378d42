// Screenshots of windows for a person to look at: when PELINOR_SCREENS_DIR
// is set (scripts/screens.sh sets it), SaveScreen writes the widget as
// <dir>/<name>.png; otherwise it does nothing, so a test may always call it.
#pragma once

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace pelinor::testing {

inline bool ScreensWanted() { return std::getenv("PELINOR_SCREENS_DIR") != nullptr; }

inline void SaveScreen(QWidget& widget, const QString& name) {
  const char* dir = std::getenv("PELINOR_SCREENS_DIR");
  if (dir == nullptr) return;
  widget.show();
  QApplication::processEvents();
  QDir().mkpath(QString::fromLocal8Bit(dir));
  widget.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

}  // namespace pelinor::testing
