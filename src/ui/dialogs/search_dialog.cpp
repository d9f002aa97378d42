/*
 * Builds the search dialog as a grid of text fields with optional exact-match boxes, category
 * boxes, a deleted-notes box and four date rows, and turns the controls into search criteria. Each
 * date row keeps its criterion in FDates and shows it on three buttons; a click either resets the
 * mode or asks the shared date form for a day. Execute refreshes the topic list, redraws the date
 * rows, centres the dialog and, on OK, runs the given search with Criteria(). The form is reused,
 * so whatever was entered stays for the next search.
 */
#include "ui/dialogs/search_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "logic/logic_texts.h"
#include "logic/note_dates.h"
#include "ui/dialogs/date_dialog.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

// Captions of the three date buttons while no date is shown on them.
constexpr const char* kAnyText = "неважно";
constexpr const char* kBeforeText = "до ...";
constexpr const char* kAfterText = "после ...";
// The widest text a date button shows (bold when active); the buttons are
// this wide from the start, so the dialog keeps its size as dates change.
constexpr const char* kWidestDateText = "после 28.08.2088";
constexpr int kEditWidth = 260;

QString U8(const char* text) { return QString::fromUtf8(text); }

// Copies the button's font, changes only its weight and sets it back, because QWidget::font()
// returns a copy.
void SetBold(QPushButton& button, bool bold) {
  QFont font = button.font();
  font.setBold(bold);
  button.setFont(font);
}

}  // namespace

TChooseSelectionForm::TChooseSelectionForm(TUserDialogs& dialogs, TSetDateForm& date_form,
                                           QWidget* parent)
    : QDialog(parent, kSmallDialogFlags), FDialogs(dialogs), FDateForm(date_form) {
  setObjectName("ChooseSelectionForm");
  setWindowTitle(U8("Поиск (выборка) заметок"));

  auto* grid = new QGridLayout;
  // Rows 0-3 hold the text fields, row 4 the categories, row 5 the deleted-notes box, row 6 a
  // 6-pixel gap and rows 7-10 the dates; column 1 takes any extra width.
  grid->setColumnStretch(1, 1);
  FName = new QLineEdit(this);
  FName->setObjectName("NameEdit");
  FName->setMinimumWidth(kEditWidth);
  FNameExact = AddTextRow(*grid, 0, "Название:", FName, "cbNameEqu");
  FTopic = new QComboBox(this);
  FTopic->setObjectName("TopicEdit");
  FTopic->setEditable(true);
  // Typed text stays in the edit only and is never added to the list, which FillTopics rebuilds on
  // each Execute.
  FTopic->setInsertPolicy(QComboBox::NoInsert);
  FTopicExact = AddTextRow(*grid, 1, "Тема:", FTopic, "cbTopicEqu");
  FParticipants = new QLineEdit(this);
  FParticipants->setObjectName("SubjEdit");
  FParticipantsExact = AddTextRow(*grid, 2, "Участники:", FParticipants, "cbSubjEqu");
  FText = new QLineEdit(this);
  FText->setObjectName("TextEdit");
  AddTextRow(*grid, 3, "Текст:", FText, nullptr);
  AddCategoryRow(*grid, 4);
  FLookBuried = new QCheckBox(U8("Искать среди удаленных"), this);
  FLookBuried->setObjectName("cbLookBuried");
  FLookBuried->setChecked(true);
  grid->addWidget(FLookBuried, 5, 1, 1, 2);
  grid->setRowMinimumHeight(6, 6);
  AddDateRow(*grid, 7, "Дата создания:", FDates[kRowCreated], "Cr");
  AddDateRow(*grid, 8, "Дата изменения:", FDates[kRowModified], "Mod");
  AddDateRow(*grid, 9, "Дата напоминания:", FDates[kRowReminder], "Rem");
  AddDateRow(*grid, 10, "Срок годности:", FDates[kRowExpiry], "Use");

  auto* note = new QLabel(
      U8("Примечание: пустые поля не будут участвовать в поиске, если не установлено "
         "\"точное соответствие\""),
      this);
  note->setObjectName("NoteLabel");
  note->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addWidget(note);
  layout->addSpacing(6);
  AddOkCancelRow(*this, *layout, "btnOk", "btnCancel");
  // The size follows the layout and cannot be changed by the user. Because the date buttons are at
  // their widest from the start, changing dates does not resize the dialog.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Replaces the widest sample text that NewDateButton left on every date button with the real
  // captions.
  ShowDateRows();
}

QCheckBox* TChooseSelectionForm::AddTextRow(QGridLayout& grid, int row, const char* caption,
                                            QWidget* edit, const char* exact_name) {
  auto* label = new QLabel(U8(caption), this);
  label->setBuddy(edit);
  grid.addWidget(label, row, 0);
  // Without an exact box, the edit spans columns 1 and 2 and the caller gets nullptr, as happens
  // for the text row.
  if (exact_name == nullptr) {
    grid.addWidget(edit, row, 1, 1, 2);
    return nullptr;
  }
  grid.addWidget(edit, row, 1);
  auto* exact = new QCheckBox(U8("Точное соответствие"), this);
  exact->setObjectName(exact_name);
  grid.addWidget(exact, row, 2);
  return exact;
}

void TChooseSelectionForm::AddCategoryRow(QGridLayout& grid, int row) {
  grid.addWidget(new QLabel(U8("Тип заметок:"), this), row, 0);
  const char* kNames[] = {"cbRankLight", "cbRankCommon", "cbRankImportant", "cbRankUnavoid"};
  const char* kTexts[] = {"Мало значимые", "Обычные", "Важные", "Незабываемые"};
  auto* boxes = new QHBoxLayout;
  // The loop runs over FCategories, which holds four boxes, so kNames and kTexts need four entries
  // each, in the order Criteria copies into Categories.
  for (std::size_t i = 0; i < FCategories.size(); ++i) {
    FCategories[i] = new QCheckBox(U8(kTexts[i]), this);
    FCategories[i]->setObjectName(kNames[i]);
    FCategories[i]->setChecked(true);
    boxes->addWidget(FCategories[i]);
  }
  boxes->addStretch();
  grid.addLayout(boxes, row, 1, 1, 2);
}

void TChooseSelectionForm::AddDateRow(QGridLayout& grid, int row, const char* caption,
                                      TDateRow& date_row, const char* prefix) {
  grid.addWidget(new QLabel(U8(caption), this), row, 0);
  const std::string p = prefix;
  // Object names are built from the prefix: "Cr" gives btnCrNo, btnCrBefore and btnCrAfter.
  date_row.any = NewDateButton("btn" + p + "No", kAnyText);
  date_row.before = NewDateButton("btn" + p + "Before", kBeforeText);
  date_row.after = NewDateButton("btn" + p + "After", kAfterText);
  // The lambdas hold a reference to an element of FDates, which lives as long as the form.
  // Choosing "неважно" changes only the mode, so the stored date remains the starting point for
  // the next before or after choice.
  connect(date_row.any, &QPushButton::clicked, this, [this, &date_row] {
    date_row.criterion.Mode = TDateMode::Any;
    ShowDateRow(date_row);
  });
  connect(date_row.before, &QPushButton::clicked, this,
          [this, &date_row] { ChooseDate(date_row, TDateMode::Before); });
  connect(date_row.after, &QPushButton::clicked, this,
          [this, &date_row] { ChooseDate(date_row, TDateMode::After); });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {date_row.any, date_row.before, date_row.after}) {
    buttons->addWidget(button);
  }
  grid.addLayout(buttons, row, 1, 1, 2);
}

QPushButton* TChooseSelectionForm::NewDateButton(const std::string& name, const char* text) {
  // The width is measured on the widest text in bold, plus two average character widths of margin,
  // and kept as the minimum. Only after that are the weight reset and the real caption set.
  auto* button = new QPushButton(U8(kWidestDateText), this);
  button->setObjectName(QString::fromStdString(name));
  // Not auto-default, so a date button that has focus does not take the Enter key as the dialog's
  // default button.
  button->setAutoDefault(false);
  SetBold(*button, true);
  const int margin = 2 * button->fontMetrics().averageCharWidth();
  button->setMinimumWidth(button->sizeHint().width() + margin);
  SetBold(*button, false);
  button->setText(U8(text));
  return button;
}

std::unique_ptr<TZIPList> TChooseSelectionForm::Execute(const std::vector<std::string>& known_topics,
                                                        const TNoteSearch& search,
                                                        const TSearchProgress& progress) {
  FillTopics(known_topics);
  ShowDateRows();
  CentreOnScreen();
  if (exec() != QDialog::Accepted) return nullptr;
  // Let the window disappear and the caller's progress window paint.
  QApplication::processEvents();
  // The search runs here, after the dialog has closed, and its result is handed straight back to
  // the caller.
  return search(Criteria(), progress);
}

TSearchCriteria TChooseSelectionForm::Criteria() const {
  TSearchCriteria c;
  c.Name = FName->text().toStdString();
  c.Topic = FTopic->currentText().toStdString();
  c.Participants = FParticipants->text().toStdString();
  c.Text = FText->text().toStdString();
  c.NameExact = FNameExact->isChecked();
  c.TopicExact = FTopicExact->isChecked();
  c.ParticipantsExact = FParticipantsExact->isChecked();
  for (std::size_t i = 0; i < FCategories.size(); ++i) {
    c.Categories[i] = FCategories[i]->isChecked();
  }
  c.LookBuried = FLookBuried->isChecked();
  c.Created = FDates[kRowCreated].criterion;
  c.Modified = FDates[kRowModified].criterion;
  c.Reminder = FDates[kRowReminder].criterion;
  c.Expiry = FDates[kRowExpiry].criterion;
  return c;
}

// The list is replaced; the topic typed last time stays in the field.
void TChooseSelectionForm::FillTopics(const std::vector<std::string>& known_topics) {
  // clear() also empties the edit text of an editable combo box, so the text is saved first and
  // put back after the items are added.
  const QString typed = FTopic->currentText();
  FTopic->clear();
  for (const std::string& topic : known_topics) FTopic->addItem(QString::fromStdString(topic));
  FTopic->setEditText(typed);
}

// A criterion never set starts from today.
void TChooseSelectionForm::ChooseDate(TDateRow& row, TDateMode mode) {
  // A Date of 0 marks a criterion that was never set. On OK the criterion takes the chosen day and
  // mode: a row at "неважно" with Date 0 becomes that day with mode Before after "до ..." is
  // clicked and a day chosen, and then reads "до" plus the day in bold. On Cancel the criterion
  // stays as it was.
  platform::TDateTime date = row.criterion.Date != 0 ? row.criterion.Date : now();
  if (FDateForm.Execute(date, kDateExact)) row.criterion = {date, mode};
  ShowDateRow(row);
}

void TChooseSelectionForm::ShowDateRow(TDateRow& row) {
  const TDateCriterion& c = row.criterion;
  // The day is formatted even in mode Any, but only the caption of the active before or after mode
  // uses it.
  const QString day = FromBase(FormatDate(c.Date));
  row.any->setText(U8(kAnyText));
  row.before->setText(c.Mode == TDateMode::Before ? U8("до ") + day : U8(kBeforeText));
  row.after->setText(c.Mode == TDateMode::After ? U8("после ") + day : U8(kAfterText));
  SetBold(*row.any, c.Mode == TDateMode::Any);
  SetBold(*row.before, c.Mode == TDateMode::Before);
  SetBold(*row.after, c.Mode == TDateMode::After);
}

void TChooseSelectionForm::ShowDateRows() {
  for (TDateRow& row : FDates) ShowDateRow(row);
}

void TChooseSelectionForm::CentreOnScreen() {
  // adjustSize comes first so that rect() has the final size. QRect's centre uses the inclusive
  // right and bottom edges. For example, on an available area of 1920x1040 at 0,0 (centre
  // 959,519), a 400x600 dialog (centre 199,299) moves to 760,220. Without a screen, the dialog
  // stays where it is.
  adjustSize();
  if (const QScreen* shown_on = screen()) {
    move(shown_on->availableGeometry().center() - rect().center());
  }
}

}  // namespace pelinor
