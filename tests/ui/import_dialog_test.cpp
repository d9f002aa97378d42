// The matching dialog of the import: the decision and the current note's
// values as the user left them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "import_dialogs_fixture.h"
#include "modal_driver.h"
#include "screens.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/common/qt_text.h"

namespace pelinor::testing {
namespace {

class ImportDialog : public ::testing::Test {
 protected:
  // WhenModal registers the action before Execute because Execute blocks in the dialog's modal
  // loop until the action closes it; the decision and values then come back from Execute.
  TImportFormResult Run(std::function<void(QDialog&)> action) {
    WhenModal(std::move(action));
    return form.Execute(imported, current);
  }

  // This edits all three editable fields of the current note. The memo gets a lone "\n" so the
  // tests can check how line breaks come back.
  static void EditCurrent(QDialog& d) {
    Child<QLineEdit>(d, "CurrentNameEdit")->setText(QString::fromUtf8("Встреча в четверг"));
    Child<QLineEdit>(d, "CurrentTopicEdit")->setText(QString::fromUtf8("Закупки и склад"));
    Child<QPlainTextEdit>(d, "CurrentMemo")->setPlainText(QString::fromUtf8("Цены\nобразцы"));
  }

  // Each test gets fresh copies of the two fixture notes, which it may change before calling Run.
  TImportForm form;
  TAttr imported = ImportedNote();
  TAttr current = CurrentNote();
};

TEST_F(ImportDialog, ShowsBothNotesWithTheirParameterLines) {
  // Only the imported note is given a Buried value, so the two parameter lines below differ in it
  // as well as in the end date.
  imported.Buried = 45371;
  Run([this](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Установите соответствие заметок"));
    EXPECT_EQ(Child<QLineEdit>(d, "ImportedNameEdit")->text(), QString::fromStdString(imported.Name));
    EXPECT_TRUE(Child<QLineEdit>(d, "ImportedNameEdit")->isReadOnly());
    EXPECT_TRUE(Child<QPlainTextEdit>(d, "ImportedMemo")->isReadOnly());
    EXPECT_FALSE(Child<QLineEdit>(d, "CurrentNameEdit")->isReadOnly());
    EXPECT_EQ(Child<QPlainTextEdit>(d, "CurrentMemo")->toPlainText(),
              QString::fromUtf8("Обсудить цены на бумагу.\nВзять образцы."));
    EXPECT_EQ(Child<QLabel>(d, "ImportedParametersLabel")->text(),
              QString::fromUtf8("важная УД., 12.03 (9:05) - 19.03 (12:00)"));
    EXPECT_EQ(Child<QLabel>(d, "CurrentParametersLabel")->text(),
              QString::fromUtf8("важная, 12.03 (9:05) - 14.03 (18:00)"));
    // A button must end the dialog, or Execute would not return.
    Click(d, "DifferentBtn");
  });
}

TEST_F(ImportDialog, EachButtonGivesItsDecisionWithTheEditedValues) {
  // Each entry pairs a button's object name with the decision that clicking it must return.
  const std::pair<const char*, std::uint8_t> buttons[] = {
      {"ImportedNewerBtn", kImportedIsNewer},
      {"CurrentNewerBtn", kCurrentIsNewer},
      {"DifferentBtn", kDifferentNotes},
  };
  for (const auto& [button, decision] : buttons) {
    SCOPED_TRACE(button);
    // The init-capture copies the name, because structured bindings cannot be captured directly by
    // a lambda before C++20.
    const TImportFormResult r = Run([button = button](QDialog& d) {
      EditCurrent(d);
      Click(d, button);
    });
    EXPECT_EQ(r.Decision, decision);
    EXPECT_EQ(r.Name, "Встреча в четверг");
    EXPECT_EQ(r.Topic, "Закупки и склад");
    // Participants have no edit in this dialog, so they come back unchanged from the current note.
    EXPECT_EQ(r.Participants, current.Participants);
    // The memo's "\n" comes back as "\r\n", the line break the stored texts use.
    EXPECT_EQ(r.Text, "Цены\r\nобразцы");
  }
}

TEST_F(ImportDialog, ClosingWithoutAButtonIsDifferentNotesWithTheValuesUnedited) {
  const TImportFormResult r = Run([](QDialog& d) {
    EditCurrent(d);
    d.reject();  // Esc, or the window manager's close
  });
  // Rejecting is treated like the Different button, but the edits made before it are dropped and
  // the current note's values return.
  EXPECT_EQ(r.Decision, kDifferentNotes);
  EXPECT_EQ(r.Name, current.Name);
  EXPECT_EQ(r.Topic, current.Topic);
  EXPECT_EQ(r.Text, current.Key);
}

TEST_F(ImportDialog, UntouchedValuesComeBackByteForByte) {
  // Lone line breaks from another writer: the editor shows them as "\n".
  current.Key = "первая\nвторая\rтретья";
  // No field is touched, so the result must be the stored values, not what the editor shows.
  const TImportFormResult r = Run([](QDialog& d) { Click(d, "ImportedNewerBtn"); });
  EXPECT_EQ(r.Decision, kImportedIsNewer);
  EXPECT_EQ(r.Text, current.Key) << "an untouched text must not count as edited";
  EXPECT_EQ(r.Name, current.Name);
}

// Texts of any script are shown and come back exactly, edited or not.
TEST_F(ImportDialog, TextsOfAnyScriptAreShownAndGivenBackExactly) {
  // Emoji built from several code points and right-to-left scripts test that nothing is split or
  // reordered on the way in or out.
  imported.Name = "Встреча 👨‍👩‍👧";
  current.Topic = "Қазақ тілі 👋🏽";
  current.Key = "שלום\r\nمرحبا";
  const TImportFormResult r = Run([](QDialog& d) {
    EXPECT_EQ(Child<QLineEdit>(d, "ImportedNameEdit")->text(), QString::fromUtf8("Встреча 👨‍👩‍👧"));
    EXPECT_EQ(Child<QLineEdit>(d, "CurrentTopicEdit")->text(), QString::fromUtf8("Қазақ тілі 👋🏽"));
    // The stored "\r\n" shows as a single "\n" in the memo.
    EXPECT_EQ(Child<QPlainTextEdit>(d, "CurrentMemo")->toPlainText(), QString::fromUtf8("שלום\nمرحبا"));
    Child<QLineEdit>(d, "CurrentNameEdit")->setText(QString::fromUtf8("Встреча 中 😀"));
    Click(d, "CurrentNewerBtn");
  });
  EXPECT_EQ(r.Name, "Встреча 中 😀");
  // The untouched topic and text return as stored, with the "\r\n" intact, while only the edited
  // name changes.
  EXPECT_EQ(r.Topic, current.Topic);
  EXPECT_EQ(r.Text, current.Key);
}

TEST(Screens, ImportDialog) {
  // This runs only when screenshots are wanted; otherwise the test is skipped before any dialog
  // opens.
  if (!ScreensWanted()) GTEST_SKIP();
  TImportForm form;
  WhenModal([](QDialog& d) {
    SaveScreen(d, "import_dialog");
    Click(d, "DifferentBtn");
  });
  // The queued action saves the picture while the dialog is shown, then clicks a button so Execute
  // returns.
  form.Execute(ImportedNote(), CurrentNote());
}

}  // namespace
}  // namespace pelinor::testing
