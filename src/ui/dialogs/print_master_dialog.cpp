/*
 * Asks what to print or export through three radio choices whose button ids are the kPrint
 * constants. Execute sets title and prompt, focuses the checked choice and returns its id on OK or
 * kPrintCancelled otherwise. Only the constructor checks a button, so a later call opens on the
 * previous call's choice.
 */
#include "ui/dialogs/print_master_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/dialog_parts.h"

namespace pelinor {
namespace {

// The ids 1 to 3 become the button ids, so checkedId is the result as it is; 0 is never an id and
// stays free for cancel.
constexpr TRadioChoice kChoices[] = {
    {"CurrentNoteRadio", "Только текущую заметку", kPrintCurrentNote},
    {"CurrentListRadio", "Все заметки текущего списка", kPrintCurrentList},
    {"PocketRadio", "Все заметки из кармана", kPrintPocket},
};

}  // namespace

TPrintMasterForm::TPrintMasterForm(QWidget* parent)
    : QDialog(parent, kSmallDialogFlags) {
  setObjectName("PrintMasterForm");
  setWindowTitle(QString::fromUtf8("Печать"));
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  FPrompt = new QLabel(QString::fromUtf8("Выберите, что нужно напечатать:"), this);
  FPrompt->setObjectName("PromptLabel");
  layout->addWidget(FPrompt);
  FChoices = AddRadioGroup(this, *layout, kChoices);
  // One button is always checked from here on, which checkedButton in Execute relies on.
  FChoices->button(kPrintCurrentNote)->setChecked(true);
  layout->addSpacing(6);
  AddOkCancelRow(*this, *layout);
}

int TPrintMasterForm::Execute(const QString& caption, const QString& prompt) {
  setWindowTitle(caption);
  FPrompt->setText(prompt);
  // The arrow keys move from the choice that stands.
  FChoices->checkedButton()->setFocus();
  if (exec() != QDialog::Accepted) return kPrintCancelled;
  return FChoices->checkedId();
}

}  // namespace pelinor
