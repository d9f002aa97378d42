// The progress window: nested showings, the bar, and that the user cannot
// close it while an operation runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "screens.h"
#include "ui/dialogs/progress_window.h"

namespace pelinor::testing {
namespace {

const QString kImport = QString::fromUtf8("по импорту заметок (синхронизации хранилища)");
const QString kSearch = QString::fromUtf8("по поиску заметок");

class ProgressWindow : public ::testing::Test {
 protected:
  QProgressBar& Bar() { return *form.findChild<QProgressBar*>("ProgressBar"); }
  TTreeLoadForm form;
};

// The window shows non-modal. An inner scope swaps the operation line; leaving it restores the
// outer line and hides the bar the inner SetProgress showed, while the window stays up until the
// outer scope ends.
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
  // Plain ShowProgress and HideProgress pairs nest like the scopes. The HideProgress at 599 is one
  // more than was shown and leaves the window hidden, and a later ShowProgress still brings it
  // back.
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

// SetProgress takes qint64 totals, which are scaled onto the bar's own maximum: 2 500 000 000 of
// 10 000 000 000 lands at a quarter of maximum. The half step comes within the repaint pause and
// is not checked, but the final step that follows it is shown.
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

// Outside a wait, Esc and close() both leave the window up and the cancel button stays hidden;
// only HideProgress takes it down.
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

// WaitCancellable blocks in a modal loop, so each ending is queued with a zero timer and runs
// inside it. First it checks that the form is the active modal widget with the connecting text,
// cancel button and bar. EndWait returns the code it is given; Cancel, Esc and close all give
// kWaitCancelled. After each, the form is hidden, non-modal and has its cancel button hidden
// again.
TEST_F(ProgressWindow, TheUpdateWaitsModallyUntilEndedOrCancelled) {
  QPushButton& cancel = *form.findChild<QPushButton*>("CancelBtn");
  const QString connecting = QString::fromUtf8("по соединению с Web-сервером");
  struct Case {
    const char* name;
    std::function<void()> end;
    int result;
  } cases[] = {
      {"ended by the download", [&] { form.EndWait(TTreeLoadForm::kWaitDone); },
       TTreeLoadForm::kWaitDone},
      {"Отмена", [&] { cancel.click(); }, TTreeLoadForm::kWaitCancelled},
      {"Esc",
       [&] {
         // sendEvent delivers at once, so an event on the lambda's stack is enough.
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&form, &esc);
       },
       TTreeLoadForm::kWaitCancelled},
      {"the window manager's close", [&] { form.close(); }, TTreeLoadForm::kWaitCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTimer::singleShot(0, &form, [&] {
      EXPECT_EQ(QApplication::activeModalWidget(), &form);
      EXPECT_EQ(form.Operation(), connecting);
      EXPECT_TRUE(cancel.isVisible());
      EXPECT_TRUE(Bar().isVisible());
      c.end();
    });
    EXPECT_EQ(form.WaitCancellable(connecting), c.result);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_TRUE(cancel.isHidden());
  }
  // EndWait with no wait running leaves the window hidden.
  form.EndWait(TTreeLoadForm::kWaitDone);  // outside a wait: nothing happens
  EXPECT_FALSE(form.isVisible());
}

// Two pictures: the operation line alone, then with the bar at 41 000 of 100 000.
TEST(Screens, ProgressWindow) {
  if (!ScreensWanted()) GTEST_SKIP();
  TTreeLoadForm form;
  TProgressWindowScope scope(form, QString::fromUtf8("по открытию новой базы данных"));
  SaveScreen(form, "progress_window");
  form.SetProgress(41'000, 100'000);
  SaveScreen(form, "progress_window_bar");
}

// The picture is taken inside the modal wait, then EndWait ends it so WaitCancellable returns.
TEST(Screens, ProgressWindowWaitingForTheUpdate) {
  if (!ScreensWanted()) GTEST_SKIP();
  TTreeLoadForm form;
  QTimer::singleShot(0, &form, [&] {
    SaveScreen(form, "progress_window_update");
    form.EndWait(TTreeLoadForm::kWaitDone);
  });
  form.WaitCancellable(QString::fromUtf8("по соединению с Web-сервером"));
}

}  // namespace
}  // namespace pelinor::testing
