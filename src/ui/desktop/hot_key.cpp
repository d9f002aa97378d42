#include "ui/desktop/hot_key.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#ifdef PELINOR_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>
#endif

namespace pelinor {
namespace {

#ifdef PELINOR_HAVE_XCB

constexpr xcb_keysym_t kKeySymLowerR = 0x0072;
constexpr xcb_keysym_t kKeySymUpperR = 0x0052;
constexpr std::uint16_t kHotKeyModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;  // Ctrl+Alt
// Caps Lock (Lock) and Num Lock (Mod2 on every usual keymap) are modifiers to
// X: the key is grabbed once for each of their states, and they are ignored
// when a press is matched.
constexpr std::uint16_t kLockModifiers[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                            XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t kKeyboardModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL |
                                             XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                             XCB_MOD_MASK_5;

template <typename Reply>
using TReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The key code that carries R in the first group of the keyboard map; 0 when
// no key does.
std::uint8_t KeyCodeOfR(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const int first = setup->min_keycode;
  const int count = setup->max_keycode - first + 1;
  TReplyPtr<xcb_get_keyboard_mapping_reply_t> reply(
      xcb_get_keyboard_mapping_reply(
          connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr),
      &std::free);
  if (!reply || reply->keysyms_per_keycode == 0) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
  const int per_key = reply->keysyms_per_keycode;
  for (int key = 0; key < count; ++key) {
    for (int column = 0; column < std::min(per_key, 2); ++column) {
      const xcb_keysym_t keysym = keysyms[key * per_key + column];
      if (keysym == kKeySymLowerR || keysym == kKeySymUpperR)
        return static_cast<std::uint8_t>(first + key);
    }
  }
  return 0;
}

// Grabs key with Ctrl+Alt on every root window, in each lock state; true
// when Ctrl+Alt alone was granted on every root (a lock state another
// program holds only loses that state).
bool GrabOnRoots(xcb_connection_t* connection, std::uint8_t key) {
  struct TGrab {
    xcb_void_cookie_t cookie;
    bool essential;
  };
  std::vector<TGrab> grabs;
  for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem != 0;
       xcb_screen_next(&roots)) {
    for (std::uint16_t locks : kLockModifiers) {
      // owner_events false: the press comes to the root window even when one
      // of our own windows has the focus, so the filter always sees it.
      grabs.push_back({xcb_grab_key_checked(connection, 0, roots.data->root,
                                            kHotKeyModifiers | locks, key, XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC),
                       locks == 0});
    }
  }
  bool granted = !grabs.empty();
  for (const TGrab& grab : grabs) {
    TReplyPtr<xcb_generic_error_t> error(xcb_request_check(connection, grab.cookie), &std::free);
    if (error && grab.essential) granted = false;
  }
  return granted;
}

#endif  // PELINOR_HAVE_XCB

}  // namespace

THotKey::THotKey(QObject* parent) : QObject(parent) {}

THotKey::~THotKey() {
  if (FKeyCode != 0) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool THotKey::Supported() {
#ifdef PELINOR_HAVE_XCB
  return QGuiApplication::platformName() == QLatin1String("xcb") && X11Connection() != nullptr;
#else
  return false;
#endif
}

bool THotKey::Register() {
  if (!FRegistered) FRegistered = Grab();
  return *FRegistered;
}

bool THotKey::Grab() {
#ifdef PELINOR_HAVE_XCB
  if (!Supported()) return false;
  xcb_connection_t* connection = X11Connection();
  const std::uint8_t key = KeyCodeOfR(connection);
  if (key == 0 || !GrabOnRoots(connection, key)) return false;
  FKeyCode = key;
  QCoreApplication::instance()->installNativeEventFilter(this);
  return true;
#else
  return false;
#endif
}

bool THotKey::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
#ifdef PELINOR_HAVE_XCB
  if (FKeyCode == 0 || event_type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return false;
  const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
  // Our grab reports to the root window; a press in a window is not ours.
  const bool ours = press->event == press->root && press->detail == FKeyCode &&
                    (press->state & kKeyboardModifiers) == kHotKeyModifiers;
  if (!ours) return false;
  emit Activated();
  return true;
#else
  (void)event_type;
  (void)message;
  return false;
#endif
}

}  // namespace pelinor
