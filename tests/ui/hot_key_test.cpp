// The global key where the desktop has none (the offscreen platform): it
// says so, registering fails quietly and stays failed, and events that pass
// by are left alone. tests/e2e/hot_key_check.sh presses the key under X11.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QSignalSpy>

#include "ui/desktop/hot_key.h"

namespace pelinor::testing {
namespace {

TEST(HotKey, WithoutX11RegisterFailsQuietlyAndStaysFailed) {
  if (QGuiApplication::platformName() == QStringLiteral("xcb"))
    GTEST_SKIP() << "under X11 the key works: tests/e2e/hot_key_check.sh presses it";
  EXPECT_FALSE(THotKey::Supported());
  THotKey key;
  QSignalSpy activated(&key, &THotKey::Activated);
  EXPECT_FALSE(key.Register());
  EXPECT_FALSE(key.Register());

  // An unregistered key claims no event, whatever it looks like.
  char event[32] = {2};  // an X key press
  EXPECT_FALSE(key.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), event, nullptr));
  EXPECT_EQ(activated.count(), 0);
}

}  // namespace
}  // namespace pelinor::testing
