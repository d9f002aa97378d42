// The date dialog: where the calendar starts, what each mode offers, what the
// buttons hand back.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QtTest/QTest>
#include <QClipboard>
#include <QPushButton>

#include "modal.h"
#include "screens.h"
#include "ui/date_dialog.h"

namespace pelinor::testing {
namespace {

using platform::encode_date_time;
using platform::TDateTime;

// 11 December 2026, 9:30.
const TDateTime kNow = encode_date_time(2026, 12, 11, 9, 30);

// Every test shares one form whose clock is pinned, so "tomorrow" and the time of day taken from
// the clock are the same on every run.
class DateDialog : public ::testing::Test {
 protected:
  // Replacing form.now makes the start day independent of the real date. Worked through the first
  // test: with no date, kNow (11 December 2026, 9:30) gives 12 December shown and 9:30 kept.
  DateDialog() { form.now = [] { return kNow; }; }

  // The calendar is found by object name and dereferenced without a check, so renaming it in the
  // form breaks every test that calls this.
  QCalendarWidget& Calendar() { return *form.findChild<QCalendarWidget*>("Calendar"); }

  // Execute, with act run while the dialog is open.
  bool Run(TDateTime& date, std::uint8_t mode, std::function<void()> act) {
    // The act is handed over before Execute, which returns only after the dialog has closed. The
    // act is therefore what must close it, by a button or by reject.
    WhenModal(form, std::move(act));
    return form.Execute(date, mode);
  }

  TSetDateForm form;
};

TEST_F(DateDialog, StartsTomorrowWithoutDateAndKeepsTheTimeOfDay) {
  // A zero date means no date given. The calendar opens on the day after kNow, and accepting keeps
  // kNow's 9:30.
  TDateTime date = 0;
  QDate shown;
  EXPECT_TRUE(Run(date, kDateExact, [&] {
    shown = Calendar().selectedDate();
    Click(form, "AcceptBtn");
  }));
  EXPECT_EQ(shown, QDate(2026, 12, 12));
  EXPECT_DOUBLE_EQ(date, encode_date_time(2026, 12, 12, 9, 30));

  // A given date opens the calendar on its own day. Picking 1 April then keeps the given 18:45,
  // not kNow's 9:30.
  date = encode_date_time(2027, 3, 5, 18, 45);
  EXPECT_TRUE(Run(date, kDateExact, [&] {
    shown = Calendar().selectedDate();
    Calendar().setSelectedDate(QDate(2027, 4, 1));
    Click(form, "AcceptBtn");
  }));
  EXPECT_EQ(shown, QDate(2027, 3, 5));
  EXPECT_DOUBLE_EQ(date, encode_date_time(2027, 4, 1, 18, 45));
}

TEST_F(DateDialog, EachModeShowsItsRowsAndEveryButtonFits) {
  struct Case {
    std::uint8_t mode;
    bool accept_row, copy_row, reminder_row;
  };
  // The value 9 is none of the named modes and is expected to show the same rows as kDateViewOnly:
  // the copy row only.
  const Case cases[] = {{kDateExact, true, false, false},
                        {kDateCalendar, false, true, true},
                        {kDateViewOnly, false, true, false},
                        {9, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TDateTime date = kNow;
    Run(date, c.mode, [&] {
      EXPECT_EQ(Child<QWidget>(form, "AcceptRow")->isVisible(), c.accept_row);
      EXPECT_EQ(Child<QWidget>(form, "CopyRow")->isVisible(), c.copy_row);
      EXPECT_EQ(Child<QWidget>(form, "ReminderRow")->isVisible(), c.reminder_row);
      // Each visible button must lie wholly inside the dialog and be at least as wide as its size
      // hint, so no caption is cut.
      for (QPushButton* button : form.findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        const QRect inside(button->mapTo(&form, QPoint(0, 0)), button->size());
        EXPECT_TRUE(form.rect().contains(inside)) << button->objectName().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
      }
      // Only the shown rows matter here, so the dialog is rejected and Execute's result is
      // ignored.
      form.reject();
    });
  }
}

TEST_F(DateDialog, CancelAndCloseLeaveTheDateAndReminderButtonAccepts) {
  const TDateTime start = encode_date_time(2026, 5, 20, 8, 0);
  const struct {
    std::uint8_t mode;
    const char* button;
    bool accepted;
  } cases[] = {{kDateExact, "CancelBtn", false},
               {kDateCalendar, "CloseBtn", false},
               {kDateCalendar, "ReminderBtn", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    TDateTime date = start;
    EXPECT_EQ(Run(date, c.mode, [&] {
                Calendar().setSelectedDate(QDate(2026, 5, 27));
                Click(form, c.button);
              }),
              c.accepted);
    EXPECT_DOUBLE_EQ(date, c.accepted ? encode_date_time(2026, 5, 27, 8, 0) : start);
  }
}

// The calendar keeps Enter and double clicks from the dialog's buttons;
// each takes the day where the mode takes one and closes the view only.
TEST_F(DateDialog, EnterKeypadEnterAndDoubleClickTakeTheDay) {
  const TDateTime start = encode_date_time(2026, 5, 20, 8, 0);
  const struct {
    const char* how;
    std::uint8_t mode;
    bool accepted;
  } cases[] = {{"Return", kDateExact, true},        {"keypad Enter", kDateExact, true},
               {"double click", kDateExact, true},  {"Return", kDateCalendar, true},
               {"Return", kDateViewOnly, false},    {"double click", kDateViewOnly, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " in mode " + std::to_string(c.mode));
    TDateTime date = start;
    bool closed = false;
    EXPECT_EQ(Run(date, c.mode, [&] {
                Calendar().setSelectedDate(QDate(2026, 5, 27));
                auto* days = Calendar().findChild<QAbstractItemView*>();
                ASSERT_NE(days, nullptr);
                if (std::string(c.how) == "Return") {
                  QTest::keyClick(days, Qt::Key_Return);
                } else if (std::string(c.how) == "keypad Enter") {
                  QTest::keyClick(days, Qt::Key_Enter, Qt::KeypadModifier);
                } else {
                  const QRect cell = days->visualRect(days->currentIndex());
                  // The single click first makes the cell current, then the double click lands on
                  // that same cell's centre.
                  QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, cell.center());
                  QTest::mouseDClick(days->viewport(), Qt::LeftButton, {}, cell.center());
                }
                // This records whether the input itself closed the dialog. If it did not, reject
                // ends the modal loop so Execute can return, and the EXPECT_TRUE(closed) below
                // reports the failure.
                closed = !form.isVisible();
                if (!closed) form.reject();
              }),
              c.accepted);
    EXPECT_TRUE(closed);
    EXPECT_DOUBLE_EQ(date, c.accepted ? encode_date_time(2026, 5, 27, 8, 0) : start);
  }
}

TEST_F(DateDialog, CopiesTheDayInRussianAndClosesWithCancel) {
  // The clipboard is cleared first, so text left by an earlier test cannot satisfy the check
  // below.
  QApplication::clipboard()->clear();
  TDateTime date = encode_date_time(2026, 3, 8, 12, 0);
  EXPECT_FALSE(Run(date, kDateViewOnly, [&] {
    Calendar().setSelectedDate(QDate(2026, 12, 1));
    Click(form, "ClipboardBtn");
  }));
  // The day has two digits, the month is written out in Russian and "г." follows the year. So 1
  // December 2026 becomes "01 декабря 2026г.".
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "01 декабря 2026г.");
  // Copying does not accept. In view-only mode the dialog returns false and the passed date keeps
  // its 8 March value.
  EXPECT_DOUBLE_EQ(date, encode_date_time(2026, 3, 8, 12, 0));
}

// The clock is not pinned here. The given date sets the shown day, so the screenshots do not
// depend on the day of the run.
TEST(Screens, DateDialog) {
  TSetDateForm form;
  TDateTime date = encode_date_time(2026, 12, 11, 9, 30);
  WhenModal(form, [&] {
    SaveScreen(form, "date_dialog_calendar");
    form.reject();
  });
  form.Execute(date, kDateCalendar);
  WhenModal(form, [&] {
    SaveScreen(form, "date_dialog_exact");
    form.reject();
  });
  form.Execute(date, kDateExact);
}

}  // namespace
}  // namespace pelinor::testing
