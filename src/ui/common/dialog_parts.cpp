/*
 * Builds small pieces that the dialogs share: an OK and Отмена row wired to accept and reject, a
 * group of radio buttons, a read-only value field and a bold label. Each widget gets a parent and
 * an object name from the caller, so Qt frees it with its parent and it can be found by name.
 */
#include "ui/common/dialog_parts.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace pelinor {

void AddOkCancelRow(QDialog& dialog, QBoxLayout& layout, const char* ok_name,
                    const char* cancel_name) {
  auto* ok = new QPushButton(QString::fromUtf8("OK"), &dialog);
  ok->setObjectName(ok_name);
  // As the default button, OK is pressed by Enter in the dialog.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QString::fromUtf8("Отмена"), &dialog);
  cancel->setObjectName(cancel_name);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

  auto* row = new QHBoxLayout;
  // The stretch pushes both buttons to the right edge.
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout.addLayout(row);
}

QButtonGroup* AddRadioGroup(QWidget* parent, QBoxLayout& layout,
                            std::span<const TRadioChoice> choices) {
  auto* group = new QButtonGroup(parent);
  for (const TRadioChoice& choice : choices) {
    auto* radio = new QRadioButton(QString::fromUtf8(choice.text), parent);
    radio->setObjectName(choice.name);
    // The group id is the caller's choice.id, so checkedId() returns that value, or -1 while none
    // is checked.
    group->addButton(radio, choice.id);
    layout.addWidget(radio);
  }
  return group;
}

QLineEdit* NewValueField(QWidget* parent, const QString& name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setReadOnly(true);
  field->setFrame(false);
  QPalette palette = field->palette();
  // The field's base colour becomes the window colour, so the frameless field looks like a label
  // while its text can still be selected and copied.
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  field->setPalette(palette);
  return field;
}

QLabel* NewBoldLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

}  // namespace pelinor
