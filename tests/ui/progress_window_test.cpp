// The progress window: nested showings, the bar, and that the user cannot
// close it while an operation runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "screens.h"
#include "ui/progress_window.h"

namespace pelinor::testing {
namespace {

const QString kImport = QString::fromUtf8("по импорту заметок (синхронизации хранилища)");
const QString kSearch = QString::fromUtf8("по поиску заметок");

class ProgressWindow : public ::testing::Test {
 protected:
  QProgressBar& Bar() { return *form.findChild<QProgressBar*>("ProgressBar"); }
  TTreeLoadForm form;
};

TEST_F(ProgressWindow, NestedShowingsRestoreTheOuterLineAndHideAtTheEnd) {
  EXPECT_FALSE(form.isVisible());
  {
    TProgressWindowScope outer(form, kImport);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.Operation(), kImport);
    EXPECT_FALSE(Bar().isVisible());
    {
      TProgressWindowScope inner(form, kSearch);
      EXPECT_EQ(form.Operation(), kSearch);
      form.SetProgress(10, 20);
      EXPECT_TRUE(Bar().isVisible());
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Operation(), kImport);
    EXPECT_FALSE(Bar().isVisible()) << "the bar measured the inner operation";
  }
  EXPECT_FALSE(form.isVisible());

  // The same with the calls themselves; an extra HideProgress only hides.
  form.ShowProgress(kImport);
  form.ShowProgress(kSearch);
  form.HideProgress();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Operation(), kImport);
  form.HideProgress();
  form.HideProgress();
  EXPECT_FALSE(form.isVisible());
  form.ShowProgress(kSearch);
  EXPECT_TRUE(form.isVisible());
  form.HideProgress();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ProgressWindow, TheBarShowsTheFirstAndTheLastStepWhateverTheTotal) {
  form.ShowProgress(kSearch);
  const qint64 total = 10'000'000'000;  // beyond int
  form.SetProgress(total / 4, total);
  EXPECT_EQ(Bar().value(), Bar().maximum() / 4);
  form.SetProgress(total / 2, total);  // within the repaint pause: not shown yet
  form.SetProgress(total, total);
  EXPECT_EQ(Bar().value(), Bar().maximum());
  form.HideProgress();
  form.ShowProgress(kSearch);
  EXPECT_FALSE(Bar().isVisible()) << "a new showing starts without the bar";
  form.HideProgress();
}

TEST_F(ProgressWindow, NeitherEscNorTheWindowManagerClosesIt) {
  form.ShowProgress(kSearch);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&form, &esc);
  EXPECT_TRUE(form.isVisible());
  form.close();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.findChild<QPushButton*>("CancelBtn")->isVisible());
  form.HideProgress();
  EXPECT_FALSE(form.isVisible());
}

TEST(Screens, ProgressWindow) {
  if (!ScreensWanted()) GTEST_SKIP();
  TTreeLoadForm form;
  TProgressWindowScope scope(form, QString::fromUtf8("по открытию новой базы данных"));
  SaveScreen(form, "progress_window");
  form.SetProgress(41'000, 100'000);
  SaveScreen(form, "progress_window_bar");
}

}  // namespace
}  // namespace pelinor::testing
