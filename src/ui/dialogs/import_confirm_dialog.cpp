/*
 * Asks, for one imported note that has no match in the current base, whether to add it or skip it.
 * The constructor lays out the fixed explanation, a folder label, a grid of read-only fields with
 * the note's text between the names and the times, and the two buttons. Execute fills every field
 * from the note on each call and runs the dialog modally, so one form can be reused note after
 * note.
 */
#include "ui/dialogs/import_confirm_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "logic/note_dates.h"
#include "logic/transfer_dialogs.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

// Each line gets its own label, named ExplanationLabel1 to ExplanationLabel4 in this order.
constexpr const char* kExplanation[] = {
    "Для импортируемой заметки, параметры и текст которой приведены ниже,",
    "аналог в текущей базе (хранилище) не обнаружен. Вам предлагается",
    "выбрать: ДОБАВЛЯТЬ заметку как новую, либо ПРОПУСТИТЬ ее.",
    "В случае добавления заметка попадет в папку:",
};
// The text box is at least this many lines tall.
constexpr int kMemoLines = 6;

QLineEdit* AddValueRow(QWidget* parent, QGridLayout& grid, const char* label, const char* name) {
  // Each call appends a row below those already in the grid, so the order of the calls sets the
  // order on screen.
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
  // Placeholder text; Execute replaces it with the name of the target folder.
  FFolder = NewBoldLabel(this, "FolderLabel", QString::fromUtf8("Импорт от <дата>"));
  layout->addWidget(FFolder);
  layout->addSpacing(6);

  // One grid, so the values of the names and of the times line up.
  auto* values = new QGridLayout;
  FName = AddValueRow(this, *values, "Название заметки:", "NameField");
  FTopic = AddValueRow(this, *values, "Тема:", "TopicField");
  FParticipants = AddValueRow(this, *values, "Участники:", "ParticipantsField");
  FText = new QPlainTextEdit(this);
  FText->setObjectName("TextMemo");
  FText->setReadOnly(true);
  FText->setMinimumHeight(FText->fontMetrics().lineSpacing() * kMemoLines);
  const int memo_row = values->rowCount();
  // The text spans both columns and takes the grid's extra height.
  values->addWidget(FText, memo_row, 0, 1, 2);
  values->setRowStretch(memo_row, 1);
  FCreated = AddValueRow(this, *values, "Время создания:", "CreatedField");
  FModified = AddValueRow(this, *values, "Время модификации:", "ModifiedField");
  FCategory = AddValueRow(this, *values, "Тип заметки:", "CategoryField");
  layout->addLayout(values, 1);
  FBuried = NewBoldLabel(this, "BuriedLabel", QString::fromUtf8("Заметка помечена УДАЛЕННОЙ"));
  layout->addWidget(FBuried);
  layout->addSpacing(6);

  FAdd = NewButton(this, "AddBtn", "ДОБАВИТЬ");
  FAdd->setDefault(true);
  QPushButton* skip = NewButton(this, "SkipBtn", "ПРОПУСТИТЬ");
  connect(FAdd, &QPushButton::clicked, this, &QDialog::accept);
  connect(skip, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FAdd);
  buttons->addWidget(skip);
  buttons->addStretch();
  layout->addLayout(buttons);
}

bool TImportConfirmForm::Execute(const TAttr& note, int index, int count,
                                 const std::string& folder_name) {
  setWindowTitle(FromBase(ImportConfirmTitle(index, count)));
  FFolder->setText(FromBase(folder_name));
  FName->setText(QString::fromStdString(note.Name));
  FTopic->setText(QString::fromStdString(note.Topic));
  FParticipants->setText(QString::fromStdString(note.Participants));
  FText->setPlainText(NoteTextFromUtf8(note.Key));
  FCreated->setText(FromBase(FormatNoteTimeWithWeekday(note.Created)));
  FModified->setText(FromBase(FormatNoteTimeWithWeekday(note.Modified)));
  FCategory->setText(FromBase(CategoryName(note.Category)));
  // Long values are scrolled back to their start, so the beginning of each name is what the user
  // sees.
  for (QLineEdit* field : {FName, FTopic, FParticipants}) field->setCursorPosition(0);
  // Any nonzero Buried value shows the label.
  FBuried->setVisible(note.Buried != 0);
  // Focus is on ДОБАВИТЬ, so Enter adds the note.
  FAdd->setFocus();
  // True only for ДОБАВИТЬ; ПРОПУСТИТЬ, the close button and Esc all reject, which means skip.
  return exec() == QDialog::Accepted;
}

}  // namespace pelinor
