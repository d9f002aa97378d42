#include "ui/dialogs/password_form.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <algorithm>
#include <string_view>

#include "platform/cp1251.h"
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

// Whether code page 1251 holds every character of the typed password; it is
// looked at one character at a time, so that no copy of it stays behind.
bool FitsCodePage(const QString& typed) {
  for (const QChar c : typed) {
    if (c.isSurrogate()) return false;  // nothing beyond the first plane is in 1251
    if (!platform::fits_cp1251(static_cast<char32_t>(c.unicode()))) return false;
  }
  return true;
}

constexpr char kOutsideCodePage[] = "Пароль может содержать только знаки кодировки 1251";

}  // namespace

TAskPasswordForm::TAskPasswordForm(QWidget* parent)
    : QDialog(parent, kSmallDialogFlags),
      FMaskEdit(new QLineEdit(this)),
      FOutsideCodePage(new QLabel(QString::fromUtf8(kOutsideCodePage), this)) {
  setObjectName("AskPasswordForm");
  setWindowTitle(DefaultCaption());

  FMaskEdit->setObjectName("MaskEdit");
  FMaskEdit->setEchoMode(QLineEdit::Password);
  // One "*" per character, whatever the style would show.
  FMaskEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  FMaskEdit->setValidator(new TUpperCaseValidator(FMaskEdit));
  FMaskEdit->setMinimumWidth(kMaskEditWidth);

  FOutsideCodePage->setObjectName("OutsideCodePageLabel");
  FOutsideCodePage->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMaskEdit);
  layout->addWidget(FOutsideCodePage);
  AddOkCancelRow(*this, *layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(FMaskEdit, &QLineEdit::textChanged, this, &TAskPasswordForm::CheckCodePage);
}

// The base keeps its password in code page 1251: a character it cannot hold
// is named in the dialog and OK waits until it is gone, so the password never
// becomes "?" unseen.
void TAskPasswordForm::CheckCodePage(const QString& text) {
  const bool fits = FitsCodePage(text);
  FOutsideCodePage->setVisible(!fits);
  if (auto* ok = findChild<QPushButton*>("OKBtn")) ok->setEnabled(fits);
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
