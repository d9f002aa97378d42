// The print or export choice: title and prompt from the caller, the choice
// kept from one call to the next.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>

#include "modal_driver.h"
#include "screens.h"
#include "ui/dialogs/print_master_dialog.h"

namespace pelinor::testing {
namespace {

const QString kCaption = QString::fromUtf8("Экспорт");
const QString kPrompt = QString::fromUtf8("Выберите, что нужно экспортировать:");

// The first call starts on CurrentNoteRadio, and picking PocketRadio then OK returns kPrintPocket.
// The second call on the same form shows that choice still checked, and Cancel returns
// kPrintCancelled.
TEST(PrintMasterDialog, KeepsTheLastChoiceAndGivesZeroOnCancel) {
  TPrintMasterForm form;
  WhenModal([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), kCaption);
    EXPECT_EQ(Child<QLabel>(d, "PromptLabel")->text(), kPrompt);
    EXPECT_TRUE(Child<QRadioButton>(d, "CurrentNoteRadio")->isChecked());
    Click(d, "PocketRadio");
    Click(d, "OKBtn");
  });
  EXPECT_EQ(form.Execute(kCaption, kPrompt), kPrintPocket);

  WhenModal([](QDialog& d) {
    EXPECT_TRUE(Child<QRadioButton>(d, "PocketRadio")->isChecked());
    Click(d, "CancelBtn");
  });
  EXPECT_EQ(form.Execute(kCaption, kPrompt), kPrintCancelled);

  // With new caption and prompt, OK alone still returns kPrintPocket, so the choice outlives both
  // a cancel and a change of texts.
  WhenModal([](QDialog& d) { Click(d, "OKBtn"); });
  EXPECT_EQ(form.Execute(QString::fromUtf8("Печать"), QString::fromUtf8("Выберите, что нужно напечатать:")),
            kPrintPocket);
}

// Saves the dialog with the export texts, then cancels so Execute returns.
TEST(Screens, PrintMasterDialog) {
  if (!ScreensWanted()) GTEST_SKIP();
  TPrintMasterForm form;
  WhenModal([](QDialog& d) {
    SaveScreen(d, "print_master_dialog");
    Click(d, "CancelBtn");
  });
  form.Execute(kCaption, kPrompt);
}

}  // namespace
}  // namespace pelinor::testing
