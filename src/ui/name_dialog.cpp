#include "ui/name_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/dialog_parts.h"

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

  prompt_ = new QLabel(this);
  prompt_->setObjectName("PromptLabel");
  edit_ = new QLineEdit(this);
  edit_->setObjectName("NameEdit");
  prompt_->setBuddy(edit_);
  layout->addWidget(prompt_);
  layout->addWidget(edit_);
  layout->addSpacing(6);
  AddOkCancelRow(*this, *layout);
}

// Wide enough for the text (within limits), so a path is seen at once.
void TNameEditForm::FitWidthTo(const QString& text) {
  const QFontMetrics metrics(edit_->font());
  const int char_width = metrics.averageCharWidth();
  const int wanted = metrics.horizontalAdvance(text) + 2 * char_width;
  edit_->setMinimumWidth(
      std::clamp(wanted, kMinFieldChars * char_width, kMaxFieldChars * char_width));
}

bool TNameEditForm::Execute(const QString& caption, const QString& prompt, QString& text) {
  setWindowTitle(caption);
  prompt_->setText(prompt);
  edit_->setText(text);
  edit_->selectAll();
  edit_->setFocus();
  FitWidthTo(text);
  const bool ok = exec() == QDialog::Accepted;
  text = edit_->text();
  return ok;
}

}  // namespace pelinor
