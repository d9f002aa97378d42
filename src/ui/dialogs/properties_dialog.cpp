/*
 * Edits a copy of a note's properties: labels for creation, modification, reminder, expiry and
 * today, speed buttons for reminder and expiry, and four category radios. Every change goes
 * through Refresh, which first lets CorrectSchedule adjust the schedule with one warning per
 * correction, then rewrites the labels and re-checks the matching radio. Execute copies the
 * properties in and writes them back only on OK. Exact dates come from the shared date form, and
 * questions and warnings go through the shared dialogs.
 */
#include "ui/dialogs/properties_dialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <string>

#include "logic/logic_texts.h"
#include "logic/note_dates.h"
#include "logic/schedule_rules.h"
#include "ui/dialogs/date_dialog.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/object_icons.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

// Asked whenever the user picks a different category, before the default times are applied.
constexpr TMessage kCategoryChanged{
    "Изменение типа заметки",
    "Установить время напоминания и срок годности,\r\nстандартные для этого типа заметки ?"};

// Categories are the radio ids 1 to 4: the minor one gets a 30-day expiry, 3 and above get a 7-day
// reminder.
constexpr std::uint8_t kCategoryMinor = 1;
constexpr std::uint8_t kCategoryImportant = 3;

// The longest value a time label shows; the labels are this wide from the
// start, so the dialog does not jump as the values change.
constexpr const char* kWidestValue = "до 28.09.2026г. (23:59), воскресенье";

// The formatted time passes through FromBase on its way into a label.
QString TimeText(platform::TDateTime time) { return FromBase(FormatNoteTimeWithWeekday(time)); }

}  // namespace

TPropertiesEditorForm::TPropertiesEditorForm(TUserDialogs& dialogs, TSetDateForm& date_form,
                                             QWidget* parent)
    : QDialog(parent, kSmallDialogFlags),
      FDialogs(dialogs),
      FDateForm(date_form) {
  setObjectName("PropertiesEditorForm");
  setWindowTitle(QString::fromUtf8("Параметры заметки"));

  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  FCreated = AddRow(*grid, 0, "Время создания заметки:", "CreatedValue");
  FModified = AddRow(*grid, 1, "Время модификации заметки:", "ModifiedValue");
  FReminder = AddRow(*grid, 2, "Время напоминания о заметке:", "ReminderValue");
  // The field is a pointer to member, so one set of handlers serves both Reminder and Expiry.
  AddSpeedButtons(*grid, 2, &TNoteProperties::Reminder, "Dest",
                  {"Напоминание - завтра", "Напоминание через неделю",
                   "Напоминание - через месяц", "Установить точный срок напоминания",
                   "Отменить напоминание"});
  FExpiry = AddRow(*grid, 3, "Срок годности :", "ExpiryValue");
  AddSpeedButtons(*grid, 3, &TNoteProperties::Expiry, "Use",
                  {"Годность - до завтра", "Срок годности - неделя", "Срок годности - месяц",
                   "Установить точный срок годности", "Отменить срок годности"});
  AddCategoryRow(*grid, 4);
  FToday = AddRow(*grid, 5, "Сегодня:", "TodayValue");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  AddOkCancelRow(*this, *layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel* TPropertiesEditorForm::AddRow(QGridLayout& grid, int row, const char* caption,
                                      const char* value_name) {
  grid.addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
  auto* value = new QLabel(this);
  value->setObjectName(value_name);
  const QFontMetrics metrics = value->fontMetrics();
  // Minimum width is the widest value's advance plus two average characters, fixed from the start.
  value->setMinimumWidth(metrics.horizontalAdvance(QString::fromUtf8(kWidestValue)) +
                         2 * metrics.averageCharWidth());
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid.addWidget(value, row, 1);
  return value;
}

void TPropertiesEditorForm::AddSpeedButtons(QGridLayout& grid, int row, TTimeField field,
                                            const char* prefix,
                                            const std::array<const char*, 5>& hints) {
  const std::string p = prefix;
  // Prefix "Use" gives Use1Btn, Use7Btn, Use30Btn, UseBtn and NoUseBtn.
  const std::string names[] = {p + "1Btn", p + "7Btn", p + "30Btn", p + "Btn", "No" + p + "Btn"};
  auto* plus1 = NewSpeedButton(names[0].c_str(), "plus-day", "+1", hints[0]);
  auto* plus7 = NewSpeedButton(names[1].c_str(), "plus-week", "+7", hints[1]);
  auto* plus30 = NewSpeedButton(names[2].c_str(), "plus-month", "+30", hints[2]);
  auto* exact = NewSpeedButton(names[3].c_str(), "date-exact", "…", hints[3]);
  auto* clear = NewSpeedButton(names[4].c_str(), "date-clear", "×", hints[4]);
  connect(plus1, &QToolButton::clicked, this, [this, field] { SetDaysFromNow(field, 1); });
  connect(plus7, &QToolButton::clicked, this, [this, field] { SetDaysFromNow(field, 7); });
  connect(plus30, &QToolButton::clicked, this, [this, field] { SetDaysFromNow(field, 30); });
  connect(exact, &QToolButton::clicked, this, [this, field] { ChooseExactDate(field); });
  connect(clear, &QToolButton::clicked, this, [this, field] {
    // Zero means no time: ShowTimes shows it as "не установлено" or "не ограничен".
    FProps.*field = 0;
    Refresh();
  });

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  for (QToolButton* button : {plus1, plus7, plus30, exact, clear}) buttons->addWidget(button);
  grid.addLayout(buttons, row, 2);
}

// A flat button with the glyph; its short text stands in while the glyph
// has not been drawn.
QToolButton* TPropertiesEditorForm::NewSpeedButton(const char* name, const char* glyph,
                                                   const char* fallback, const char* hint) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setToolTip(QString::fromUtf8(hint));
  button->setAutoRaise(true);
  button->setText(QString::fromUtf8(fallback));
  const QIcon icon = GlyphIcon(glyph);
  // The icon is set only when a 16×16 pixmap can be drawn; otherwise the fallback text stays on
  // the button.
  if (!icon.pixmap(QSize(16, 16)).isNull()) button->setIcon(icon);
  return button;
}

void TPropertiesEditorForm::AddCategoryRow(QGridLayout& grid, int row) {
  grid.addWidget(new QLabel(QString::fromUtf8("Категория (тип) заметки:"), this), row, 0);
  FCategories = new QButtonGroup(this);
  auto* radios = new QHBoxLayout;
  const char* kTexts[] = {"Мало значимая", "Обычная", "Важная", "Незабываемая"};
  // Button ids equal categories, so kTexts is indexed by category minus one.
  for (int category = 1; category <= 4; ++category) {
    auto* radio = new QRadioButton(QString::fromUtf8(kTexts[category - 1]), this);
    radio->setObjectName(QStringLiteral("RadioButton%1").arg(category));
    FCategories->addButton(radio, category);
    radios->addWidget(radio);
  }
  radios->addStretch();
  // idClicked fires on user clicks only, not on setChecked in CheckCategory, so Refresh cannot
  // call back into ChooseCategory.
  connect(FCategories, &QButtonGroup::idClicked, this, &TPropertiesEditorForm::ChooseCategory);
  grid.addLayout(radios, row, 1, 1, 2);
}

bool TPropertiesEditorForm::Execute(TNoteProperties& props) {
  // Work happens on FProps, so Cancel leaves the caller's props untouched.
  FProps = props;
  Refresh();
  if (exec() != QDialog::Accepted) return false;
  props = FProps;
  return true;
}

// Now plus whole days keeps the present time of day.
void TPropertiesEditorForm::SetDaysFromNow(TTimeField field, int days) {
  // Whole days are added to now(), so +7 lands a week ahead at the present hour and minute.
  FProps.*field = now() + days;
  Refresh();
}

void TPropertiesEditorForm::ChooseExactDate(TTimeField field) {
  // The date form starts from the current value, which changes only when the form returns true;
  // Refresh runs either way.
  platform::TDateTime date = FProps.*field;
  if (FDateForm.Execute(date, kDateExact)) FProps.*field = date;
  Refresh();
}

void TPropertiesEditorForm::ChooseCategory(int category) {
  // Clicking the radio already checked asks nothing.
  if (category == FProps.Category) return;
  // Set before the question, so answering No keeps the new category with the old times.
  FProps.Category = static_cast<std::uint8_t>(category);
  if (Show(FDialogs, kCategoryChanged, TMsgIcon::Question, TMsgButtons::YesNo) ==
      TMsgAnswer::Yes) {
    // On Yes both times are cleared first; ordinary (2) then keeps neither, minor gets only an
    // expiry, 3 and 4 only a reminder.
    FProps.Reminder = 0;
    FProps.Expiry = 0;
    if (category == kCategoryMinor) FProps.Expiry = now() + 30;
    if (category >= kCategoryImportant) FProps.Reminder = now() + 7;
  }
  Refresh();
}

void TPropertiesEditorForm::Refresh() {
  // Corrections come first, so the labels below show the corrected times.
  CorrectExpiry();
  ShowTimes();
  CheckCategory();
}

void TPropertiesEditorForm::CorrectExpiry() {
  for (const TMessage* correction : CorrectSchedule(FProps)) {
    Show(FDialogs, *correction, TMsgIcon::Warning);
  }
}

void TPropertiesEditorForm::ShowTimes() {
  FToday->setText(TimeText(now()));
  FCreated->setText(TimeText(FProps.Created));
  // When ChangedSinceCreation says false, the label reads "изменений не было" instead of the
  // modification time.
  FModified->setText(!ChangedSinceCreation(FProps.Created, FProps.Modified)
                         ? QString::fromUtf8("изменений не было")
                         : TimeText(FProps.Modified));
  FReminder->setText(FProps.Reminder == 0 ? QString::fromUtf8("не установлено")
                                          : TimeText(FProps.Reminder));
  FExpiry->setText(FProps.Expiry == 0 ? QString::fromUtf8("не ограничен")
                                      : QString::fromUtf8("до ") + TimeText(FProps.Expiry));
}

// Exactly the button of the category; none for a category out of range.
void TPropertiesEditorForm::CheckCategory() {
  // An exclusive group will not uncheck its checked button, so exclusivity is off while every
  // radio is set, letting an out-of-range category leave all unchecked.
  FCategories->setExclusive(false);
  for (QAbstractButton* radio : FCategories->buttons()) {
    radio->setChecked(FCategories->id(radio) == FProps.Category);
  }
  FCategories->setExclusive(true);
}

}  // namespace pelinor
