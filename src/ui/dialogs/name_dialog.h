// "Ввод имени": one line of text, for folder names and the path of the
// whole-base export.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace pelinor {

class TNameEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNameEditForm(QWidget* parent = nullptr);

  // Shows caption, prompt and text; true on OK. text receives the edited
  // text in every case, also on Cancel.
  bool Execute(const QString& caption, const QString& prompt, QString& text);

 private:
  void FitWidthTo(const QString& text);

  QLabel* FPrompt;
  QLineEdit* FEdit;
};

}  // namespace pelinor
