/*
 * Builds a small fixed-size dialog with two lines of text and three answer buttons, and runs it
 * modally to get one answer. Ask sets the title and lines, presets the answer that closing the
 * window gives, then blocks in exec. A button click stores that button's answer through Answer and
 * accepts the dialog, so Ask returns either the clicked answer or the preset.
 */
#include "ui/confirm_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/dialog_parts.h"

namespace pelinor {

TNoteEventConfirmForm::TNoteEventConfirmForm(QWidget* parent)
    : QDialog(parent, kSmallDialogFlags) {
  setObjectName("NoteEventConfirmForm");
  FLine1 = new QLabel(this);
  FLine1->setObjectName("Label1");
  FLine2 = new QLabel(this);
  FLine2->setObjectName("Label2");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const struct {
    const char* name;
    const char* text;
    const char* hint;
    std::uint8_t answer;
  } kButtons[] = {{"YesBtn", "Да", "Сохранить", kAnswerYes},
                  {"NoBtn", "Нет", "Не сохранять", kAnswerNo},
                  {"AlwaysBtn", "ВсегДА", "Всегда сохранять без запроса", kAnswerAlways}};
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setObjectName(b.name);
    button->setToolTip(QString::fromUtf8(b.hint));
    // Only Yes is the default button, so Enter answers yes.
    button->setDefault(b.answer == kAnswerYes);
    // The lambda captures a copy, because b is a loop variable.
    const std::uint8_t answer = b.answer;
    connect(button, &QPushButton::clicked, this, [this, answer] { Answer(answer); });
    buttons->addWidget(button);
  }
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FLine1);
  layout->addWidget(FLine2);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // The size follows the lines of the question; the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::uint8_t TNoteEventConfirmForm::AskSave() {
  return Ask("Сохранение", "Текст заметки и/или ее свойства были изменены.",
             "Сохранить изменения ?", kAnswerYes);
}

std::uint8_t TNoteEventConfirmForm::AskBury() {
  return Ask("Удаление", "Выбранный объект будет помечен как удаленный", "Вы уверены ?",
             kAnswerNo);
}

std::uint8_t TNoteEventConfirmForm::Ask(const char* title, const char* line1, const char* line2,
                                        std::uint8_t closed) {
  setWindowTitle(QString::fromUtf8(title));
  FLine1->setText(QString::fromUtf8(line1));
  FLine2->setText(QString::fromUtf8(line2));
  // Reset on every call because the same form can be asked again; otherwise closing it would
  // return the previous click.
  FAnswer = closed;
  exec();
  return FAnswer;
}

void TNoteEventConfirmForm::Answer(std::uint8_t answer) {
  FAnswer = answer;
  accept();
}

}  // namespace pelinor
