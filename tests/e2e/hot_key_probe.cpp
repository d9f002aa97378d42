// A small program for tests/e2e/hot_key_check.sh: registers the global key,
// shows a window that reports the R key presses it gets, and prints one line
// per event, so the script can check what reached whom and in which order:
//   "registered" (or "not registered", exit 2), then "activated" for each
//   Alt+Ctrl+R and "key" for each R that reached the window. It ends after
//   the number of activations given as its argument (exit 0), or after 30
//   seconds (exit 1).
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "ui/desktop/hot_key.h"

namespace {

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

class TProbeWindow : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_R) Say("key");
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int activations_to_end = argc > 1 ? std::atoi(argv[1]) : 1;

  pelinor::THotKey hot_key;
  if (!hot_key.Register()) {
    Say("not registered");
    return 2;
  }
  if (!hot_key.Register()) Say("second registration differs");
  Say("registered");

  int activations = 0;
  QObject::connect(&hot_key, &pelinor::THotKey::Activated, &app, [&] {
    Say("activated");
    if (++activations == activations_to_end) app.exit(0);
  });
  QTimer::singleShot(30000, &app, [&] {
    Say("timed out");
    app.exit(1);
  });

  TProbeWindow window;
  window.setWindowTitle("hot key probe");
  window.resize(200, 100);
  window.show();
  return app.exec();
}
