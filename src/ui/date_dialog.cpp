/*
 * Runs the day-picking calendar dialog. Execute selects a starting day, shows the button rows of
 * the mode, fits the window and, on acceptance, writes back the chosen day with the start's time
 * of day. The three rows are built once and are only shown or hidden. FMode, set by ShowRowsOf,
 * also decides what activating a day in the calendar does. Copying the day to the clipboard closes
 * the dialog as rejected, so Execute returns false and leaves date unchanged.
 */
#include "ui/date_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

#include "logic/note_dates.h"
#include "ui/dialog_parts.h"
#include "ui/qt_text.h"

namespace pelinor {
namespace {

// Only year, month and day reach the QDate; the time of day is dropped here and added back in
// ChosenDate.
QDate ToQDate(platform::TDateTime value) {
  const platform::DateTimeParts p = platform::decode_date_time(value);
  return QDate(p.year, p.month, p.day);
}

platform::TDateTime FromQDate(QDate date) {
  return platform::encode_date_time(date.year(), date.month(), date.day());
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* text,
                       const char* hint = nullptr) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  // Without this, a focused button would become the default and take Enter in place of the
  // dialog's default button.
  button->setAutoDefault(false);
  if (hint != nullptr) button->setToolTip(QString::fromUtf8(hint));
  return button;
}

// A row whose buttons stay centred however wide the window is.
QWidget* NewCentredRow(QWidget* parent, const char* name,
                       std::initializer_list<QPushButton*> buttons) {
  auto* row = new QWidget(parent);
  row->setObjectName(name);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  for (QPushButton* button : buttons) layout->addWidget(button);
  layout->addStretch();
  return row;
}

}  // namespace

TSetDateForm::TSetDateForm(QWidget* parent)
    : QDialog(parent, kSmallDialogFlags) {
  setObjectName("SetDateForm");
  setWindowTitle(QString::fromUtf8("Выбор дня"));

  FCalendar = new QCalendarWidget(this);
  FCalendar->setObjectName("Calendar");
  // Russian day and month names whatever the desktop's language is.
  FCalendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  // Weeks start on Monday and the week-number column is hidden, whatever the locale would choose.
  FCalendar->setFirstDayOfWeek(Qt::Monday);
  FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

  auto* accept = NewButton(this, "AcceptBtn", "Принять");
  accept->setDefault(true);
  auto* cancel = NewButton(this, "CancelBtn", "Отменить");
  auto* copy = NewButton(this, "ClipboardBtn", "Взять дату в буфер обмена",
                         "Взять текстовое представление выбранной даты в буфер обмена, его "
                         "можно будет вставить в любой текст нажатием Shift-INS или Ctrl-V");
  auto* close = NewButton(this, "CloseBtn", "Закрыть");
  auto* reminder = NewButton(this, "ReminderBtn", "Установить напоминание",
                             "Установить на выбранную дату напоминание о текущей заметке "
                             "(загруженной в панель редактирования)");
  connect(accept, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(copy, &QPushButton::clicked, this, &TSetDateForm::CopyDateToClipboard);
  // Close and Cancel both reject; the Reminder button accepts just as Accept does, so the caller
  // tells the two apart only by the mode it passed.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(reminder, &QPushButton::clicked, this, &QDialog::accept);
  // The calendar takes Enter and double clicks itself, so the dialog's
  // default button never sees them.
  connect(FCalendar, &QCalendarWidget::activated, this, &TSetDateForm::DayActivated);

  FAcceptRow = NewCentredRow(this, "AcceptRow", {accept, cancel});
  FCopyRow = NewCentredRow(this, "CopyRow", {copy, close});
  FReminderRow = NewCentredRow(this, "ReminderRow", {reminder});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FCalendar, 1);
  layout->addWidget(FAcceptRow);
  layout->addWidget(FCopyRow);
  layout->addWidget(FReminderRow);
}

bool TSetDateForm::Execute(platform::TDateTime& date, std::uint8_t mode) {
  // Only a positive date is kept; 0 or a negative value starts on tomorrow, one day past now().
  const platform::TDateTime start = date > 0 ? date : now() + 1;
  FCalendar->setSelectedDate(ToQDate(start));
  // Gives the calendar the focus, so the arrow keys and Enter act on the days straight away.
  FCalendar->setFocus();
  ShowRowsOf(mode);
  // Must follow ShowRowsOf: the size depends on which rows are visible.
  FitToRows();
  if (exec() != QDialog::Accepted) return false;
  // date is written only on acceptance, so a rejected dialog leaves the caller's value untouched.
  date = ChosenDate(start);
  return true;
}

void TSetDateForm::DayActivated() {
  // Any other mode value, in range or not, closes the dialog as rejected, as view only does.
  if (FMode == kDateExact || FMode == kDateCalendar) {
    accept();
  } else {
    reject();
  }
}

void TSetDateForm::ShowRowsOf(std::uint8_t mode) {
  FMode = mode;
  // Exactly one of the accept and copy rows is visible. The reminder row shows only in calendar
  // mode, so an out-of-range mode shows the copy row alone, as view only does.
  FAcceptRow->setVisible(mode == kDateExact);
  FCopyRow->setVisible(mode != kDateExact);
  FReminderRow->setVisible(mode == kDateCalendar);
}

// The height of the calendar and the visible rows; the width the user gave
// the window unless a visible row needs more.
void TSetDateForm::FitToRows() {
  // Activating the layout first makes sizeHint reflect the rows just shown or hidden.
  layout()->activate();
  const QSize wanted = sizeHint();
  // WA_Resized is set by any resize, including this one, so from the second showing on the width
  // is kept unless the rows need more; the height always follows the hint.
  const bool sized_before = testAttribute(Qt::WA_Resized);
  resize(sized_before ? std::max(width(), wanted.width()) : wanted.width(), wanted.height());
}

void TSetDateForm::CopyDateToClipboard() {
  const platform::TDateTime day = FromQDate(FCalendar->selectedDate());
  QApplication::clipboard()->setText(FromBase(FormatDayMonthYear(day)));
  // Closing as rejected makes Execute return false, so copying never changes the caller's date.
  reject();
}

// The calendar picks a day; the time of day comes from the starting value.
platform::TDateTime TSetDateForm::ChosenDate(platform::TDateTime start) const {
  // Adds start's offset from its own date to the chosen day; for example, a start on the 10th at
  // 18:00 and a chosen 15th give the 15th at 18:00.
  return FromQDate(FCalendar->selectedDate()) + (start - platform::date_of(start));
}

}  // namespace pelinor
