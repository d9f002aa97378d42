// What to print or export: the current note, the whole current list or the
// pocket. The choice stays checked from one call to the next.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;

namespace pelinor {

// Results of TPrintMasterForm::Execute.
inline constexpr int kPrintCancelled = 0;
inline constexpr int kPrintCurrentNote = 1;
inline constexpr int kPrintCurrentList = 2;
inline constexpr int kPrintPocket = 3;

class TPrintMasterForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPrintMasterForm(QWidget* parent = nullptr);

  // Shows the dialog with this title and prompt; the checked choice (1..3)
  // on OK, 0 on Cancel.
  int Execute(const QString& caption, const QString& prompt);

 private:
  QLabel* FPrompt;
  QButtonGroup* FChoices;
};

}  // namespace pelinor
