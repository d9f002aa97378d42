// "Выбор дня": a month calendar with up to three rows of buttons, chosen by
// the mode: accept a day for a reminder or an expiry (exact), look at the
// calendar with the choice to copy the day or set a reminder on it
// (calendar), or only look and copy (view only).
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

#include "platform/date_time.h"

class QCalendarWidget;
class QWidget;

namespace pelinor {

inline constexpr std::uint8_t kDateExact = 0;
inline constexpr std::uint8_t kDateCalendar = 1;
inline constexpr std::uint8_t kDateViewOnly = 2;

class TSetDateForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSetDateForm(QWidget* parent = nullptr);

  // Shows the calendar on date (tomorrow when date is 0) with the rows of
  // mode; a mode out of range shows the rows of view only, so the dialog can
  // always be closed. True on OK: date becomes the chosen day at the time of
  // day date had (the present time of day when it was 0).
  bool Execute(platform::TDateTime& date, std::uint8_t mode);

  // The clock of "tomorrow"; tests replace it.
  std::function<platform::TDateTime()> now = platform::now;

 private:
  void ShowRowsOf(std::uint8_t mode);
  // Enter, keypad Enter or a double click on a day: the button that takes
  // the day in this mode ("Принять", "Установить напоминание"), or "Закрыть"
  // where the day is only looked at.
  void DayActivated();
  void FitToRows();
  void CopyDateToClipboard();
  platform::TDateTime ChosenDate(platform::TDateTime start) const;

  std::uint8_t FMode = kDateExact;
  QCalendarWidget* FCalendar;
  QWidget* FAcceptRow;
  QWidget* FCopyRow;
  QWidget* FReminderRow;
};

}  // namespace pelinor
