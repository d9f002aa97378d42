// "Подтвердите добавление заметки (i из n)": during the import, a note of
// the other base that has no counterpart here; the user adds or skips it.
#pragma once

#include <QDialog>

#include <string>

#include "logic/gui_logix.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pelinor {

class TImportConfirmForm : public QDialog {
  Q_OBJECT

 public:
  explicit TImportConfirmForm(QWidget* parent = nullptr);

  // Shows the index-th (from 1) of count unmatched notes (exact UTF-8
  // values; Key holds the text) and the folder it would go to (1251);
  // true = "ДОБАВИТЬ".
  // Closing without a button is "ПРОПУСТИТЬ".
  bool Execute(const TAttr& note, int index, int count, const std::string& folder_name);

 private:
  QLabel* FFolder;
  QLineEdit *FName, *FTopic, *FParticipants;
  QPlainTextEdit* FText;
  QLineEdit *FCreated, *FModified, *FCategory;
  QLabel* FBuried;
  QPushButton* FAdd;
};

}  // namespace pelinor
