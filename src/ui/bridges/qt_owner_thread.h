// The owner thread of the HTTP client in the desktop program: work posted
// from the client's worker runs on the thread of this object (the main
// thread) from its event loop, and ProcessPosted runs it on demand while a
// request is being stopped. The work waits in a queue of our own under its
// own lock; only a bare wake-up event crosses Qt's event queue, so no data
// is handed over by Qt's internals.
#pragma once

#include <QObject>

#include "net/owner_thread.h"

namespace pelinor {

class TQtOwnerThread final : public QObject, public IOwnerThread {
 public:
  explicit TQtOwnerThread(QObject* parent = nullptr);

  void Post(std::function<void()> work) override;
  // Runs the posted work only, never other events: the user's input waits.
  void ProcessPosted(int max_wait_ms) override;

 protected:
  bool event(QEvent* event) override;

 private:
  TPostedWorkQueue FQueue;
};

}  // namespace pelinor
