// The update flow of one test, offscreen: its messages answered by scripted
// dialogs, its cache folder in a temporary folder, its opener recorded, and
// the public key of a signing key made for the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <ostream>
#include <string>
#include <vector>

#include "logic/scripted_dialogs.h"
#include "net/test_signing_key.h"
#include "ui/dialogs/progress_window.h"
#include "ui/update/update_flow.h"

namespace pelinor {

inline void PrintTo(TUpdateFlow::TResult result, std::ostream* out) {
  constexpr const char* kNames[] = {"Nothing", "Started", "Failed"};
  *out << kNames[static_cast<int>(result)];
}

namespace test {

// The progress window while the download waits in it.
inline QWidget* WaitWindow() { return QApplication::activeModalWidget(); }

class UpdateFlowTest : public ::testing::Test {
 protected:
  using TResult = TUpdateFlow::TResult;

  UpdateFlowTest() {
    saved_cache_home_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache_home_.path().toUtf8());
    flow_.open_file = [this](const QString& file) {
      opened_.push_back(file);
      return open_succeeds_;
    };
    // A broken flow must not hang the tests: the wait window is cancelled
    // after 30 s (the client's own time-out is a minute).
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      ADD_FAILURE() << "the update did not end within 30 s";
      if (auto* window = WaitWindow()) Click(*window, "CancelBtn");
    });
  }
  ~UpdateFlowTest() override {
    if (saved_cache_home_.isNull()) {
      qunsetenv("XDG_CACHE_HOME");
    } else {
      qputenv("XDG_CACHE_HOME", saved_cache_home_);
    }
  }

  static void Click(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  TResult Run(const std::string& url) {
    watchdog_.start(30000);
    const TResult result = flow_.Run(url, key_.PublicHex());
    watchdog_.stop();
    return result;
  }

  QString CacheFolder() const { return cache_home_.path() + "/Pelinor"; }
  // Every file in the cache folder, temporary ones included.
  QStringList CachedFiles() const {
    return QDir(CacheFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
  std::string LastText() const { return dialogs_.shown.empty() ? "" : dialogs_.shown.back().text; }

  QByteArray saved_cache_home_;
  QTemporaryDir cache_home_;
  QTimer watchdog_;
  testing::TScriptedDialogs dialogs_;
  TTreeLoadForm progress_;
  TUpdateFlow flow_{dialogs_, progress_};
  TTestSigningKey key_;
  std::vector<QString> opened_;
  bool open_succeeds_ = true;
};

}  // namespace test
}  // namespace pelinor
