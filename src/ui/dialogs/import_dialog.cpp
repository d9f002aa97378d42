/*
 * Builds the note-matching dialog: two headed panels, the imported note's read-only and the
 * current note's editable, each with its own "newer" button, plus a default "different notes"
 * button. Execute fills both panels, resets the decision and runs the dialog modally. Each of the
 * three buttons goes through Decide, which stores its decision and accepts. After acceptance
 * EditedValues reads the current panel back, giving each value's original bytes wherever the shown
 * text was left as it was filled in.
 */
#include "ui/dialogs/import_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

// A line field is at least this many average character widths wide, e.g. 50 × 7 pixels = 350
// pixels.
constexpr int kFieldChars = 50;  // width of the fields, in average characters
constexpr int kMemoLines = 5;    // height of each text, in lines

QLabel* AddRowLabel(QWidget* parent, QGridLayout& grid, int row, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  grid.addWidget(label, row, 0);
  return label;
}

QLineEdit* AddField(QWidget* parent, QGridLayout& grid, int row, const char* label,
                    const QString& name, bool editable) {
  // Only the non-editable panel's fields come from NewValueField; the object name is set again for
  // both kinds.
  QLineEdit* field = editable ? new QLineEdit(parent) : NewValueField(parent, name);
  field->setObjectName(name);
  field->setMinimumWidth(field->fontMetrics().averageCharWidth() * kFieldChars);
  AddRowLabel(parent, grid, row, label)->setBuddy(field);
  grid.addWidget(field, row, 1);
  return field;
}

// The value as it goes back: untouched text keeps its original bytes, so a
// line break the editor had to normalise does not count as an edit.
std::string BackToUtf8(const QString& shown, const QString& now, const std::string& original,
                       std::string (*convert)(const QString&)) {
  // convert runs only on text the user changed; an equal text returns original without any
  // conversion.
  return now == shown ? original : convert(now);
}

// Used for the three line fields; the memo converts back through NoteTextToUtf8 instead.
std::string Utf8Of(const QString& text) { return text.toStdString(); }

}  // namespace

TImportForm::TImportForm(QWidget* parent) : QDialog(parent, kSmallDialogFlags) {
  setObjectName("ImportForm");
  setWindowTitle(QString::fromUtf8("Установите соответствие заметок"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  FImported = AddPanel("Imported", "В импортируемой базе обнаружена заметка:",
                       "ЭТА заметка новее !", false);
  FCurrent = AddPanel("Current", "Предположительно, ей соответствует заметка из текущей базы:",
                      "ЭТА заметка (стала) новее !", true);
  // TPanel keeps no box pointer, so each group box is reached as its name field's parent; stretch
  // 1 on both splits extra height evenly.
  layout->addWidget(FImported.name->parentWidget(), 1);
  layout->addWidget(FCurrent.name->parentWidget(), 1);

  auto* different = new QPushButton(QString::fromUtf8("Это совершенно разные заметки"), this);
  different->setObjectName("DifferentBtn");
  // As the default button it answers Enter pressed in a line field, the cautious answer.
  different->setDefault(true);
  layout->addWidget(different, 0, Qt::AlignHCenter);

  connect(FImported.newer, &QPushButton::clicked, this, [this] { Decide(kImportedIsNewer); });
  connect(FCurrent.newer, &QPushButton::clicked, this, [this] { Decide(kCurrentIsNewer); });
  connect(different, &QPushButton::clicked, this, [this] { Decide(kDifferentNotes); });
}

// One headed panel: name, topic, participants, the text, the parameter
// line and the panel's "newer" button. Objects are named prefix + role.
TImportForm::TPanel TImportForm::AddPanel(const char* prefix, const char* heading,
                                          const char* newer_text, bool editable) {
  const QString p = QString::fromLatin1(prefix);
  auto* box = new QGroupBox(QString::fromUtf8(heading), this);
  box->setObjectName(p + "Panel");
  auto* grid = new QGridLayout(box);
  // Value-initialised, so every pointer is null until AddPanel assigns it.
  TPanel panel{};
  panel.name = AddField(box, *grid, 0, "Название:", p + "NameEdit", editable);
  panel.topic = AddField(box, *grid, 1, "Тема:", p + "TopicEdit", editable);
  panel.participants = AddField(box, *grid, 2, "Участники:", p + "ParticipantsEdit", editable);

  panel.text = new QPlainTextEdit(box);
  panel.text->setObjectName(p + "Memo");
  panel.text->setReadOnly(!editable);
  panel.text->setMinimumHeight(panel.text->fontMetrics().lineSpacing() * kMemoLines);
  grid->addWidget(panel.text, 3, 0, 1, 2);
  // The memo's row takes all extra height when the dialog is resized.
  grid->setRowStretch(3, 1);

  AddRowLabel(box, *grid, 4, "Параметры:");
  panel.parameters = new QLabel(box);
  panel.parameters->setObjectName(p + "ParametersLabel");
  panel.newer = new QPushButton(QString::fromUtf8(newer_text), box);
  panel.newer->setObjectName(p + "NewerBtn");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(panel.parameters, 1);
  bottom->addWidget(panel.newer);
  grid->addLayout(bottom, 4, 1);
  return panel;
}

void TImportForm::Fill(const TPanel& panel, const TAttr& note) {
  panel.name->setText(QString::fromStdString(note.Name));
  panel.topic->setText(QString::fromStdString(note.Topic));
  panel.participants->setText(QString::fromStdString(note.Participants));
  panel.text->setPlainText(NoteTextFromUtf8(note.Key));
  panel.parameters->setText(FromBase(ImportParameterLine(note)));
  // setText leaves the cursor at the end; moving it to 0 shows a long value from its start.
  for (QLineEdit* field : {panel.name, panel.topic, panel.participants}) field->setCursorPosition(0);
}

TImportFormResult TImportForm::EditedValues(const TAttr& current) const {
  TImportFormResult r;
  r.Decision = FDecision;
  // Each value is compared with the same conversion Fill used to show it, so an untouched field
  // matches and returns its input bytes.
  r.Name = BackToUtf8(QString::fromStdString(current.Name), FCurrent.name->text(), current.Name, Utf8Of);
  r.Topic = BackToUtf8(QString::fromStdString(current.Topic), FCurrent.topic->text(), current.Topic, Utf8Of);
  r.Participants = BackToUtf8(QString::fromStdString(current.Participants), FCurrent.participants->text(),
                              current.Participants, Utf8Of);
  r.Text = BackToUtf8(NoteTextFromUtf8(current.Key), FCurrent.text->toPlainText(), current.Key,
                      NoteTextToUtf8);
  return r;
}

void TImportForm::Decide(std::uint8_t decision) {
  FDecision = decision;
  accept();
}

TImportFormResult TImportForm::Execute(const TAttr& imported, const TAttr& current) {
  Fill(FImported, imported);
  Fill(FCurrent, current);
  // Reset on every call, so an acceptance that bypasses Decide reports kDifferentNotes and not a
  // previous call's answer.
  FDecision = kDifferentNotes;
  // Focus starts in the editable panel, on the current note's name.
  FCurrent.name->setFocus();

  if (exec() != QDialog::Accepted) {
    // Rejected: any edits typed into the panel are dropped and the values come back as given.
    return {kDifferentNotes, current.Name, current.Topic, current.Participants, current.Key};
  }
  return EditedValues(current);
}

}  // namespace pelinor
