/*
 * Wraps one QSystemTrayIcon, owned as a child, so that the icon shown follows a list of frames and
 * a current index, the tool tip is a trimmed copy of the stored hint, and the desktop's activation
 * reasons become press and release signals for a mouse button. Each setter that changes the
 * picture ends in ShowFrame, which shows the application's window icon whenever the index lies
 * outside the frame list.
 */
#include "ui/desktop/sys_tray.h"

#include <QGuiApplication>

#include <algorithm>

namespace pelinor {
QString TrayToolTip(const QString& hint) {
  // Counts UTF-16 units and drops one more when the cut would split a surrogate pair. Example: a
  // 70-unit hint whose units 62 and 63 form a pair gives length 63; at(63) is the low half, so 62
  // units are kept.
  int length = std::min<int>(hint.size(), TSysTray::kHintLimit);
  if (length < hint.size() && hint.at(length).isLowSurrogate()) --length;
  return hint.left(length);
}

TSysTray::TSysTray(QObject* parent)
    : QObject(parent), FTrayIcon(new QSystemTrayIcon(this)) {
  FTrayIcon->setObjectName("TrayIcon");
  connect(FTrayIcon, &QSystemTrayIcon::activated, this, &TSysTray::TrayActivated);
  connect(FTrayIcon, &QSystemTrayIcon::messageClicked, this, &TSysTray::MessageClicked);
  // With no frames yet and an index of 0, this shows the application's window icon.
  ShowFrame();
}

TSysTray::~TSysTray() { FTrayIcon->hide(); }

bool TSysTray::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TSysTray::SetActive(bool active) {
  FActive = active;
  FTrayIcon->setVisible(active);
}

void TSysTray::SetCurFrame(int frame) {
  FCurFrame = frame;
  ShowFrame();
}

void TSysTray::SetFrames(const QList<QIcon>& frames) {
  FFrames = frames;
  ShowFrame();
}

void TSysTray::SetHint(const QString& hint) {
  FHint = hint;
  FTrayIcon->setToolTip(TrayToolTip(hint));
}

QIcon TSysTray::Icon() const { return FFrames.isEmpty() ? QIcon() : FFrames.first(); }

void TSysTray::SetIcon(const QIcon& icon) {
  if (icon.isNull()) FFrames.clear();
  else if (FFrames.isEmpty()) FFrames.append(icon);
  else FFrames.first() = icon;
  ShowFrame();
}

void TSysTray::SetPopupMenu(QMenu* menu) {
  FPopupMenu = menu;
  FTrayIcon->setContextMenu(menu);
}

void TSysTray::ShowMessage(const QString& title, const QString& text) {
  FTrayIcon->showMessage(title, text, QSystemTrayIcon::Information);
}

void TSysTray::TrayActivated(QSystemTrayIcon::ActivationReason reason) {
  const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
  Qt::MouseButton button = Qt::NoButton;
  switch (reason) {
    // A double click emits only a press with double_click true, and no release follows it.
    case QSystemTrayIcon::DoubleClick:
      emit OnMouseDown(Qt::LeftButton, true, modifiers);
      return;
    case QSystemTrayIcon::Trigger:
      button = Qt::LeftButton;
      break;
    case QSystemTrayIcon::Context:
      button = Qt::RightButton;
      break;
    case QSystemTrayIcon::MiddleClick:
      button = Qt::MiddleButton;
      break;
    case QSystemTrayIcon::Unknown:
      return;
  }
  // The desktop reports a whole click; it is passed on as press and release.
  emit OnMouseDown(button, false, modifiers);
  emit OnMouseUp(button, modifiers);
}

void TSysTray::ShowFrame() {
  const bool frame_exists = FCurFrame >= 0 && FCurFrame < FFrames.size();
  FTrayIcon->setIcon(frame_exists ? FFrames.at(FCurFrame) : QGuiApplication::windowIcon());
}

}  // namespace pelinor
