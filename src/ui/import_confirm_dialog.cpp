/*
 * Asks whether an imported note that has no counterpart in the current base is added or skipped.
 * The layout holds four lines of explanation, a bold label naming the target folder, and a grid
 * with the note's name, topic and participants, its text, its two times and its category. A bold
 * label flags a buried note, and ДОБАВИТЬ (accept, default) and ПРОПУСТИТЬ (reject) close the
 * dialog. Execute overwrites every shown value and the title on each call, so one form can be
 * shown for each imported note in turn, and it returns true for ДОБАВИТЬ.
 */
#include "ui/import_confirm_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "logic/note_dates.h"
#include "logic/transfer_dialogs.h"
#include "ui/dialog_parts.h"
#include "ui/qt_text.h"

namespace pelinor {
namespace {

// Each line becomes its own label, ExplanationLabel1 to ExplanationLabel4; the last line leads
// into the folder label placed right after them.
constexpr const char* kExplanation[] = {
    "Для импортируемой заметки, параметры и текст которой приведены ниже,",
    "аналог в текущей базе (хранилище) не обнаружен. Вам предлагается",
    "выбрать: ДОБАВЛЯТЬ заметку как новую, либо ПРОПУСТИТЬ ее.",
    "В случае добавления заметка попадет в папку:",
};
// The text memo is at least this many line spacings high: with 17 px lines that is 102 px.
constexpr int kMemoLines = 6;

// Appends a label in column 0 and a value field in column 1, in the row after those the grid
// already has.
QLineEdit* AddValueRow(QWidget* parent, QGridLayout& grid, const char* label, const char* name) {
  const int row = grid.rowCount();
  grid.addWidget(new QLabel(QString::fromUtf8(label), parent), row, 0);
  QLineEdit* field = NewValueField(parent, QString::fromLatin1(name));
  grid.addWidget(field, row, 1);
  return field;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TImportConfirmForm::TImportConfirmForm(QWidget* parent)
    : QDialog(parent, kSmallDialogFlags) {
  setObjectName("ImportConfirmForm");
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  int line = 1;
  for (const char* text : kExplanation) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setObjectName(QString("ExplanationLabel%1").arg(line++));
    layout->addWidget(label);
  }
  // The placeholder text is replaced with the folder name by Execute.
  folder_ = NewBoldLabel(this, "FolderLabel", QString::fromUtf8("Импорт от <дата>"));
  layout->addWidget(folder_);
  layout->addSpacing(6);

  // One grid, so the values of the names and of the times line up.
  auto* values = new QGridLayout;
  name_ = AddValueRow(this, *values, "Название заметки:", "NameField");
  topic_ = AddValueRow(this, *values, "Тема:", "TopicField");
  participants_ = AddValueRow(this, *values, "Участники:", "ParticipantsField");
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("TextMemo");
  text_->setReadOnly(true);
  text_->setMinimumHeight(text_->fontMetrics().lineSpacing() * kMemoLines);
  const int memo_row = values->rowCount();
  // The text spans both columns, between the participants row and the times.
  values->addWidget(text_, memo_row, 0, 1, 2);
  // Row stretch 1, together with the layout stretch below, sends extra height gained through the
  // size grip to the text memo.
  values->setRowStretch(memo_row, 1);
  created_ = AddValueRow(this, *values, "Время создания:", "CreatedField");
  modified_ = AddValueRow(this, *values, "Время модификации:", "ModifiedField");
  category_ = AddValueRow(this, *values, "Тип заметки:", "CategoryField");
  layout->addLayout(values, 1);
  buried_ = NewBoldLabel(this, "BuriedLabel", QString::fromUtf8("Заметка помечена УДАЛЕННОЙ"));
  layout->addWidget(buried_);
  layout->addSpacing(6);

  add_ = NewButton(this, "AddBtn", "ДОБАВИТЬ");
  // Enter adds the note.
  add_->setDefault(true);
  QPushButton* skip = NewButton(this, "SkipBtn", "ПРОПУСТИТЬ");
  connect(add_, &QPushButton::clicked, this, &QDialog::accept);
  connect(skip, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  // Stretches on both sides keep the two buttons centred.
  buttons->addStretch();
  buttons->addWidget(add_);
  buttons->addWidget(skip);
  buttons->addStretch();
  layout->addLayout(buttons);
}

bool TImportConfirmForm::Execute(const TAttr& note, int index, int count,
                                 const std::string& folder_name) {
  setWindowTitle(FromBase(ImportConfirmTitle(index, count)));
  folder_->setText(FromBase(folder_name));
  name_->setText(FromBase(note.Name));
  topic_->setText(FromBase(note.Topic));
  participants_->setText(FromBase(note.Participants));
  text_->setPlainText(NoteTextFromBase(note.Key));
  created_->setText(FromBase(FormatNoteTimeWithWeekday(note.Created)));
  modified_->setText(FromBase(FormatNoteTimeWithWeekday(note.Modified)));
  category_->setText(FromBase(CategoryName(note.Category)));
  // setText leaves the cursor at the end; moving it to 0 shows the start of a long name, topic or
  // participant list.
  for (QLineEdit* field : {name_, topic_, participants_}) field->setCursorPosition(0);
  // The buried label appears only when Buried is nonzero and is hidden again for the next note.
  buried_->setVisible(note.Buried != 0);
  // Focus returns to ДОБАВИТЬ on every call, whatever the user touched before.
  add_->setFocus();
  return exec() == QDialog::Accepted;
}

}  // namespace pelinor
