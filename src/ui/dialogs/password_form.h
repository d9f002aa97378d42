// "Введите пароль": the base's password, typed masked and in capitals.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace pelinor {

class TAskPasswordForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAskPasswordForm(QWidget* parent = nullptr);

  // Shows the prompt with caption as its title (the default one when empty)
  // and an empty field. OK puts what was typed into text and returns true;
  // Cancel returns false and leaves text as it was. The field is emptied
  // again afterwards, so the password does not stay in the window.
  // A character that code page 1251 cannot hold is not taken: the dialog
  // says so and OK waits until it is removed.
  bool Execute(const QString& caption, QString& text);

 private:
  void CheckCodePage(const QString& text);

  QLineEdit* FMaskEdit;
  QLabel* FOutsideCodePage;
};

// Overwrites a typed password held in a QString and empties it, once the
// field it came from has been emptied (so that no other copy shares it).
void WipeTyped(QString& typed);

}  // namespace pelinor
