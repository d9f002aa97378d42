// The program's icon in the notification area: a list of frames shown one
// at a time (in turn when animated), a tool tip, a popup menu, the clicks
// the desktop reports and its notification balloons, over QSystemTrayIcon.
#pragma once

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

class QTimer;

namespace pelinor {

class TSysTray : public QObject {
  Q_OBJECT

 public:
  // The tool tip passes on at most this many characters of the hint.
  static constexpr int kHintLimit = 63;
  static constexpr int kDefaultFrameDelay = 500;

  explicit TSysTray(QObject* parent = nullptr);
  ~TSysTray() override;

  // Whether the desktop has a notification area to show the icon in.
  static bool Available();

  // The icon is shown in the notification area.
  bool Active() const { return FActive; }
  void SetActive(bool active);

  // The frames are shown in turn, one every FrameDelay ms, while active.
  bool Animated() const { return FAnimated; }
  void SetAnimated(bool animated);

  // The index of the frame shown; with no such frame the application's icon
  // is shown.
  int CurFrame() const { return FCurFrame; }
  void SetCurFrame(int frame);

  const QList<QIcon>& Frames() const { return FFrames; }
  void SetFrames(const QList<QIcon>& frames);

  // Milliseconds between two frames; a change restarts a running animation.
  int FrameDelay() const { return FFrameDelay; }
  void SetFrameDelay(int milliseconds);

  // The tool tip; only its first kHintLimit characters are shown.
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& hint);

  // The first frame (null when there is none). Setting it replaces frame 0
  // or creates it; setting a null icon removes all frames.
  QIcon Icon() const;
  void SetIcon(const QIcon& icon);

  // Shown on a right click; not owned (may be null).
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* menu);

  // A notification balloon at the icon (shown by the desktop only while the
  // icon is active); a click on it gives MessageClicked.
  void ShowMessage(const QString& title, const QString& text);

  // What the animation timer does every FrameDelay ms: while active and
  // animated, the next frame is shown, after the last one the first.
  void Tick();

 signals:
  // A button pressed on the icon; double_click for the second click of a
  // double click. modifiers are the keys held at that moment.
  void OnMouseDown(Qt::MouseButton button, bool double_click, Qt::KeyboardModifiers modifiers);
  // The button released (after the right button's release the popup menu is
  // shown by the desktop).
  void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void MessageClicked();

 private:
  void TrayActivated(QSystemTrayIcon::ActivationReason reason);
  void ShowFrame();
  void UpdateTimer();

  QSystemTrayIcon* FTrayIcon;
  QTimer* FTimer;
  QList<QIcon> FFrames;
  QString FHint;
  QPointer<QMenu> FPopupMenu;
  int FCurFrame = 0;
  int FFrameDelay = kDefaultFrameDelay;
  bool FActive = false;
  bool FAnimated = false;
};

// The hint as the tool tip shows it: its first TSysTray::kHintLimit
// characters (a character outside the basic plane is never split).
QString TrayToolTip(const QString& hint);

}  // namespace pelinor
