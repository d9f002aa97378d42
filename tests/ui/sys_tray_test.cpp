// The tray icon's rules: the tool tip cut, the frame shown, the icon shown
// only while active, and the clicks the desktop reports turned into button
// events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include "ui/desktop/sys_tray.h"

namespace pelinor::testing {
namespace {

// Each call paints a new pixmap, so every icon made here has its own cache key and Same can tell
// them apart even when two share a color.
QIcon FilledIcon(Qt::GlobalColor color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  return QIcon(pixmap);
}

// shown_ is the QSystemTrayIcon child named "TrayIcon" inside tray_, so the tests read what the
// desktop is given through it. tray_ is declared before shown_, which makes it exist when the
// initializer searches it.
class SysTrayTest : public ::testing::Test {
 protected:
  SysTrayTest()
      : frames_{FilledIcon(Qt::red), FilledIcon(Qt::green), FilledIcon(Qt::blue)},
        shown_(tray_.findChild<QSystemTrayIcon*>("TrayIcon")) {}

  // The icon in the notification area is the one given.
  static bool Same(const QIcon& shown, const QIcon& expected) {
    // A copy of a QIcon keeps its cache key, so this checks that the very icon handed over is the
    // one shown, not one that merely looks alike.
    return shown.cacheKey() == expected.cacheKey();
  }

  TSysTray tray_;
  QList<QIcon> frames_;
  QSystemTrayIcon* shown_;
};

TEST(TrayToolTip, KeepsTheFirst63CharactersWithoutSplittingOne) {
  const QString letters63 = QString(63, QChar(u'ж'));
  // The emoji is a surrogate pair. With 62 letters it spans units 63 and 64, so a cut at 63 would
  // split it and it is dropped whole. With 61 letters it ends at unit 63 and only the trailing "b"
  // is lost.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x9D");  // two UTF-16 units
  const struct {
    QString hint;
    QString tool_tip;
  } cases[] = {
      {"", ""},
      {"Pelinor!", "Pelinor!"},
      {letters63, letters63},
      {letters63 + "x", letters63},
      {QString(62, 'a') + emoji, QString(62, 'a')},
      {QString(61, 'a') + emoji + "b", QString(61, 'a') + emoji},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint.toStdString());
    EXPECT_EQ(TrayToolTip(c.hint), c.tool_tip);
  }
}

TEST_F(SysTrayTest, StartsAsTheComponentDefaults) {
  EXPECT_FALSE(tray_.Active());
  EXPECT_EQ(tray_.CurFrame(), 0);
  EXPECT_TRUE(tray_.Frames().isEmpty());
  EXPECT_TRUE(tray_.Hint().isEmpty());
  EXPECT_EQ(tray_.PopupMenu(), nullptr);
}

TEST_F(SysTrayTest, HintIsKeptWholeAndShownCut) {
  // The text before the dots is 38 characters, so the 40 dots take it to 78, past the 63 shown. It
  // has no surrogate pairs, so left(63) is the expected cut.
  const QString hint = QString::fromUtf8("Pelinor!, активизируется по Alt+Ctrl+R") + QString(40, '.');
  tray_.SetHint(hint);
  EXPECT_EQ(tray_.Hint(), hint);
  EXPECT_EQ(shown_->toolTip(), hint.left(63));
}

TEST_F(SysTrayTest, ShowsTheFrameCurFrameElseTheApplicationsIcon) {
  // The application icon is global and outlives this test, so it is saved here and restored at the
  // end.
  const QIcon application_icon = QApplication::windowIcon();
  QApplication::setWindowIcon(FilledIcon(Qt::yellow));
  tray_.SetFrames(frames_);
  for (int frame : {0, 2, 1}) {
    tray_.SetCurFrame(frame);
    EXPECT_TRUE(Same(shown_->icon(), frames_[frame])) << frame;
  }
  // With three frames, 3 is one past the last index and -1 is below the first; both fall back to
  // the application icon.
  for (int missing : {3, -1}) {
    tray_.SetCurFrame(missing);
    EXPECT_TRUE(Same(shown_->icon(), QApplication::windowIcon())) << missing;
  }
  QApplication::setWindowIcon(application_icon);
}

TEST_F(SysTrayTest, IconIsTheFirstFrameAndANullIconRemovesAllFrames) {
  tray_.SetIcon(frames_[0]);
  ASSERT_EQ(tray_.Frames().size(), 1);
  EXPECT_TRUE(Same(shown_->icon(), frames_[0]));

  tray_.SetFrames(frames_);
  tray_.SetIcon(FilledIcon(Qt::black));
  EXPECT_EQ(tray_.Frames().size(), 3);
  EXPECT_TRUE(Same(shown_->icon(), tray_.Icon()));
  EXPECT_TRUE(Same(tray_.Frames()[1], frames_[1]));

  tray_.SetIcon(QIcon());
  EXPECT_TRUE(tray_.Frames().isEmpty());
  EXPECT_TRUE(tray_.Icon().isNull());
}

TEST_F(SysTrayTest, IconIsShownOnlyWhileActive) {
  tray_.SetIcon(frames_[0]);
  // Starting with false checks that setting an icon alone does not show it; the final false checks
  // that it hides again.
  for (const bool active : {false, true, false}) {
    tray_.SetActive(active);
    EXPECT_EQ(shown_->isVisible(), active) << active;
  }
}

TEST_F(SysTrayTest, ClicksBecomeButtonEvents) {
  using Down = std::tuple<Qt::MouseButton, bool>;
  const struct {
    QSystemTrayIcon::ActivationReason reason;
    std::vector<Down> downs;
    std::vector<Qt::MouseButton> ups;
  } cases[] = {
      {QSystemTrayIcon::Trigger, {{Qt::LeftButton, false}}, {Qt::LeftButton}},
      {QSystemTrayIcon::DoubleClick, {{Qt::LeftButton, true}}, {}},
      {QSystemTrayIcon::Context, {{Qt::RightButton, false}}, {Qt::RightButton}},
      {QSystemTrayIcon::MiddleClick, {{Qt::MiddleButton, false}}, {Qt::MiddleButton}},
      {QSystemTrayIcon::Unknown, {}, {}},
  };
  // The receiver lives for one case only. Destroying it drops both connections, so earlier
  // lambdas, which capture locals that are gone, never fire in later cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reason));
    std::vector<Down> downs;
    std::vector<Qt::MouseButton> ups;
    QObject receiver;
    QObject::connect(&tray_, &TSysTray::OnMouseDown, &receiver,
                     [&](Qt::MouseButton button, bool double_click, Qt::KeyboardModifiers) {
                       downs.emplace_back(button, double_click);
                     });
    QObject::connect(&tray_, &TSysTray::OnMouseUp, &receiver,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers) { ups.push_back(button); });
    // Emitting activated by hand plays the desktop's report of a click.
    emit shown_->activated(c.reason);
    EXPECT_EQ(downs, c.downs);
    EXPECT_EQ(ups, c.ups);
  }
}

TEST_F(SysTrayTest, PopupMenuIsTheDesktopsContextMenuAndMessagesPassThrough) {
  auto menu = std::make_unique<QMenu>();
  tray_.SetPopupMenu(menu.get());
  EXPECT_EQ(shown_->contextMenu(), menu.get());
  // The tray must notice the menu's destruction and stop handing out the pointer.
  menu.reset();
  EXPECT_EQ(tray_.PopupMenu(), nullptr) << "a deleted menu is forgotten";

  // The message click is emitted on the inner icon; the spy counts that the tray passes it on
  // exactly once.
  QSignalSpy clicked(&tray_, &TSysTray::MessageClicked);
  tray_.ShowMessage("Pelinor!", QString::fromUtf8("Напоминание"));
  emit shown_->messageClicked();
  EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
}  // namespace pelinor::testing
