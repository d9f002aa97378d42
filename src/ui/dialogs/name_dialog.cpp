#include "ui/dialogs/name_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/common/dialog_parts.h"

namespace pelinor {
namespace {

// The field shows a usual name or path whole; longer texts scroll in it.
constexpr int kMinFieldChars = 40;
constexpr int kMaxFieldChars = 90;

}  // namespace

TNameEditForm::TNameEditForm(QWidget* parent) : QDialog(parent, kSmallDialogFlags) {
  setObjectName("NameEditForm");
  setWindowTitle(QString::fromUtf8("Ввод имени"));
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  FPrompt = new QLabel(this);
  FPrompt->setObjectName("PromptLabel");
  FEdit = new QLineEdit(this);
  FEdit->setObjectName("NameEdit");
  FPrompt->setBuddy(FEdit);
  layout->addWidget(FPrompt);
  layout->addWidget(FEdit);
  layout->addSpacing(6);
  AddOkCancelRow(*this, *layout);
}

// Wide enough for the text (within limits), so a path is seen at once.
void TNameEditForm::FitWidthTo(const QString& text) {
  const QFontMetrics metrics(FEdit->font());
  const int char_width = metrics.averageCharWidth();
  const int wanted = metrics.horizontalAdvance(text) + 2 * char_width;
  FEdit->setMinimumWidth(
      std::clamp(wanted, kMinFieldChars * char_width, kMaxFieldChars * char_width));
}

bool TNameEditForm::Execute(const QString& caption, const QString& prompt, QString& text) {
  setWindowTitle(caption);
  FPrompt->setText(prompt);
  FEdit->setText(text);
  FEdit->selectAll();
  FEdit->setFocus();
  FitWidthTo(text);
  const bool ok = exec() == QDialog::Accepted;
  text = FEdit->text();
  return ok;
}

}  // namespace pelinor
