// The program's icon in the notification area: a list of frames of which
// one is shown, a tool tip, a popup menu, the clicks
// the desktop reports and its notification balloons, over QSystemTrayIcon.
#pragma once

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

namespace pelinor {

class TSysTray : public QObject {
  Q_OBJECT

 public:
  // The tool tip passes on at most this many characters of the hint.
  static constexpr int kHintLimit = 63;

  explicit TSysTray(QObject* parent = nullptr);
  ~TSysTray() override;

  // Whether the desktop has a notification area to show the icon in.
  static bool Available();

  // The icon is shown in the notification area.
  bool Active() const { return FActive; }
  void SetActive(bool active);

  // The index of the frame shown; with no such frame the application's icon
  // is shown.
  int CurFrame() const { return FCurFrame; }
  void SetCurFrame(int frame);

  const QList<QIcon>& Frames() const { return FFrames; }
  void SetFrames(const QList<QIcon>& frames);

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

  QSystemTrayIcon* FTrayIcon;
  QList<QIcon> FFrames;
  QString FHint;
  QPointer<QMenu> FPopupMenu;
  int FCurFrame = 0;
  bool FActive = false;
};

// The hint as the tool tip shows it: its first TSysTray::kHintLimit
// characters (a character outside the basic plane is never split).
QString TrayToolTip(const QString& hint);

}  // namespace pelinor
