// The global key Alt+Ctrl+R, which brings the program back from anywhere.
// On X11 the key is grabbed on the root window (also with Num Lock and Caps
// Lock on, which X counts as modifiers); other desktops (Wayland) give no
// program a global key, so there it is not available.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <optional>

namespace pelinor {

class THotKey : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit THotKey(QObject* parent = nullptr);
  ~THotKey() override;

  // Whether this desktop lets a program have a global key (X11).
  static bool Supported();

  // Grabs Alt+Ctrl+R and starts listening for it; true when the key is ours.
  // The key stays registered until the program ends (the X server releases
  // it with the connection): a second call does nothing and answers as the
  // first did. False where global keys are not supported or another program
  // holds the key.
  bool Register();

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

 signals:
  // Alt+Ctrl+R was pressed, whichever window had the focus.
  void Activated();

 private:
  bool Grab();

  std::optional<bool> FRegistered;
  // The X key code of R while registered.
  std::uint8_t FKeyCode = 0;
};

}  // namespace pelinor
