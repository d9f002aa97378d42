// The splash window: the caption of StartBtn, how each way of closing it
// answers, the timer, and the picture (ours, or a plain window without it).
#include <gtest/gtest.h>

#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "modal.h"
#include "screens.h"
#include "ui/common/data_files.h"
#include "ui/dialogs/splash_form.h"

namespace pelinor::testing {
namespace {

// Runs ShowSplash; a window still open after a few seconds is closed as
// "Выбрать ...", so a broken timer fails instead of hanging.
bool ShowWithinSeconds(TSplashForm& form) {
  // A five-second guard. If the splash's own timer never ends the window, reject makes ShowSplash
  // return false, so the caller's EXPECT_TRUE fails as well.
  QTimer guard;
  guard.setSingleShot(true);
  // With form as the context object, the connection is dropped if the form is destroyed first.
  QObject::connect(&guard, &QTimer::timeout, &form, [&form] {
    ADD_FAILURE() << "the splash did not close by itself";
    form.reject();
  });
  // The guard lives on this stack frame, so it stops when this call returns and cannot fire during
  // a later showing.
  guard.start(5000);
  return form.ShowSplash();
}

// Returns an empty string when StartBtn is missing, so the comparison fails instead of
// dereferencing null.
QString Caption(const TSplashForm& form) {
  auto* button = Child<QPushButton>(form, "StartBtn");
  return button != nullptr ? button->text() : QString();
}

// The caption is the file name without its folder. A name of 10 or more characters is cut to "..."
// plus its last 9 characters, counted as characters rather than UTF-16 units. In the emoji case, е
// т к и, the emoji and .esf make 9, and the emoji counts as one. An empty path leaves only the
// suffix.
TEST(StartButtonCaption, NamesTheFileAndShortensLongNamesToTheirEnd) {
  const struct {
    const char* path;
    const char* caption;
  } cases[] = {
      {"/home/user/.local/share/Pelinor/Pel!.esf", "Pel!.esf - открыть !"},
      {"/data/123456789", "123456789 - открыть !"},           // 9: whole
      {"/data/1234567890", "...234567890 - открыть !"},       // 10: shortened
      {"/data/Заметки по работе.esf", "...аботе.esf - открыть !"},
      {"Pel!.esf", "Pel!.esf - открыть !"},  // no folder
      {"/data/folder.v2/base", "base - открыть !"},
      {"/data/заметки\xF0\x9F\x93\x9D.esf", "...етки\xF0\x9F\x93\x9D.esf - открыть !"},
      {"", " - открыть !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(StartButtonCaption(QString::fromUtf8(c.path)).toStdString(), c.caption);
  }
}

TEST(SplashForm, SetBasePathNamesTheBaseOnStartBtn) {
  TSplashForm form;
  // "Мои заметки.esf" has more than 9 characters, so only "метки.esf" is kept.
  form.SetBasePath(QString::fromUtf8("/home/user/Мои заметки.esf"));
  EXPECT_EQ(Caption(form).toStdString(), "...метки.esf - открыть !");
  EXPECT_EQ(form.windowTitle().toStdString(), "Заставка");
  EXPECT_EQ(form.size(), QSize(TSplashForm::kWidth, TSplashForm::kHeight));
}

// Each of the four ways closes the same form in turn. StartBtn and Enter answer true, ChooseBtn
// and Escape answer false, and after every one the splash timer must be stopped.
TEST(SplashForm, StartBtnAndEnterAnswerOkChooseBtnAndEscapeDoNot) {
  TSplashForm form;
  form.SetBasePath("/tmp/Pel!.esf");
  const struct {
    const char* way;
    std::function<void()> close;
    bool ok;
  } cases[] = {
      {"StartBtn", [&] { Click(form, "StartBtn"); }, true},
      {"ChooseBtn", [&] { Click(form, "ChooseBtn"); }, false},
      {"Enter", [&] { QTest::keyClick(form.focusWidget(), Qt::Key_Return); }, true},
      {"Escape", [&] { QTest::keyClick(form.focusWidget(), Qt::Key_Escape); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    // The closing action runs once the splash is open, while ShowSplash is still waiting.
    WhenModal(form, c.close);
    EXPECT_EQ(form.ShowSplash(), c.ok);
    // A timer still running could close the next showing of the same form.
    EXPECT_FALSE(form.findChild<QTimer*>("SplashTimer")->isActive());
  }
}

// OK is the default button, so Enter answers it. It is visible, but its right edge lies at or left
// of x 0, so it sits outside the window's visible area.
TEST(SplashForm, OkIsTheDefaultButtonOutOfSight) {
  TSplashForm form;
  WhenModal(form, [&] {
    auto* ok = Child<QPushButton>(form, "OKBtn");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(ok->isVisible());
    EXPECT_LE(ok->geometry().right(), 0);
    form.reject();
  });
  form.ShowSplash();
}

TEST(SplashForm, TimerEndsTheWindowWithOkAtEachShowing) {
  TSplashForm form;
  // The default interval is 30000 ms. The test shortens it to 30 ms so the timeout comes almost at
  // once.
  EXPECT_EQ(form.findChild<QTimer*>("SplashTimer")->interval(), 30000);
  form.SetTimerInterval(30);
  // Two showings in a row check that the timer starts again each time the window opens.
  EXPECT_TRUE(ShowWithinSeconds(form));
  EXPECT_TRUE(ShowWithinSeconds(form));
}

TEST(SplashPicture, OurJpegIsDecoded) {
  // Decoding needs Qt's jpeg image plugin.
  ASSERT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"));
  const QImage picture = LoadSplashPicture(SplashPicturePath());
  ASSERT_FALSE(picture.isNull()) << SplashPicturePath().toStdString();
  // The picture is twice the window's size in each dimension.
  EXPECT_EQ(picture.size(), QSize(2 * TSplashForm::kWidth, 2 * TSplashForm::kHeight));
}

class SplashWithoutPicture : public ::testing::Test {
 protected:
  // Points PELINOR_DATA_DIR at an empty temporary directory, so the picture file is missing.
  // empty_ is declared first and therefore exists before this body runs.
  SplashWithoutPicture() : saved_(qgetenv("PELINOR_DATA_DIR")) {
    qputenv("PELINOR_DATA_DIR", empty_.path().toLocal8Bit());
  }
  ~SplashWithoutPicture() override {
    // isNull tells an unset variable from an empty one, so a variable that was unset before is
    // removed again rather than left empty.
    if (saved_.isNull()) qunsetenv("PELINOR_DATA_DIR");
    else qputenv("PELINOR_DATA_DIR", saved_);
  }

  QTemporaryDir empty_;
  QByteArray saved_;
};

TEST_F(SplashWithoutPicture, WindowStillShowsAndAnswers) {
  EXPECT_TRUE(LoadSplashPicture(SplashPicturePath()).isNull());
  TSplashForm form;
  form.SetBasePath("/tmp/Pel!.esf");
  WhenModal(form, [&] {
    // The window must still render without its picture.
    const QImage shown = form.grab().toImage();
    EXPECT_FALSE(shown.isNull());
    SaveScreen(form, "splash_without_picture");
    Click(form, "StartBtn");
  });
  EXPECT_TRUE(form.ShowSplash());
}

// Saves a picture of the splash with a long base name, then rejects it.
TEST(Screens, SplashForm) {
  TSplashForm form;
  form.SetBasePath(QString::fromUtf8("/home/user/.local/share/Pelinor/Мои заметки.esf"));
  WhenModal(form, [&] {
    SaveScreen(form, "splash");
    form.reject();
  });
  form.ShowSplash();
}

}  // namespace
}  // namespace pelinor::testing
