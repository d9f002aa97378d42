#include "ui/dialogs/password_form.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

#include "ui/common/dialog_parts.h"
#include "ui/common/window_placement.h"

namespace pelinor {
namespace {

constexpr int kMaskEditWidth = 240;

// Turns every character into its capital as it is typed or pasted (the
// base's passwords are kept in capitals, so case never matters).
class TUpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& position) const override {
    const QString upper = input.toUpper();
    // A few letters become two ("ß" is "SS"); the cursor stays after the
    // character typed.
    position = std::clamp(position + int(upper.size() - input.size()), 0, int(upper.size()));
    input = upper;
    return Acceptable;
  }
};

QString DefaultCaption() { return QString::fromUtf8("Введите пароль"); }

}  // namespace

TAskPasswordForm::TAskPasswordForm(QWidget* parent)
    : QDialog(parent, kSmallDialogFlags),
      FMaskEdit(new QLineEdit(this)) {
  setObjectName("AskPasswordForm");
  setWindowTitle(DefaultCaption());

  FMaskEdit->setObjectName("MaskEdit");
  FMaskEdit->setEchoMode(QLineEdit::Password);
  // One "*" per character, whatever the style would show.
  FMaskEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  FMaskEdit->setValidator(new TUpperCaseValidator(FMaskEdit));
  FMaskEdit->setMinimumWidth(kMaskEditWidth);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMaskEdit);
  AddOkCancelRow(*this, *layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TAskPasswordForm::Execute(const QString& caption, QString& text) {
  setWindowTitle(caption.isEmpty() ? DefaultCaption() : caption);
  FMaskEdit->clear();
  FMaskEdit->setFocus();
  adjustSize();
  CentreOnScreen(*this);
  const bool ok = exec() == QDialog::Accepted;
  if (ok) text = FMaskEdit->text();
  FMaskEdit->clear();
  return ok;
}

void WipeTyped(QString& typed) {
  typed.fill(QChar(0));
  typed.clear();
}

}  // namespace pelinor
