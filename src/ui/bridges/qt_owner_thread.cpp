/*
 * Runs posted work on the thread of this object. Post queues the work in FQueue and then sends a
 * bare wake-up event, and event() drains the queue when that event arrives.
 */
#include "ui/bridges/qt_owner_thread.h"

#include <QCoreApplication>
#include <QEvent>

namespace pelinor {
namespace {

// The type is registered once, at static initialisation, so it cannot collide with Qt's event
// types.
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

TQtOwnerThread::TQtOwnerThread(QObject* parent) : QObject(parent) {}

void TQtOwnerThread::Post(std::function<void()> work) {
  FQueue.Post(std::move(work));
  QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

void TQtOwnerThread::ProcessPosted(int max_wait_ms) { FQueue.ProcessPosted(max_wait_ms); }

bool TQtOwnerThread::event(QEvent* event) {
  if (event->type() != kWakeEvent) return QObject::event(event);
  FQueue.ProcessPosted(0);
  return true;
}

}  // namespace pelinor
