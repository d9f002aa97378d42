// The export and import dialogs as the logic reaches them: 1251 captions,
// notes' exact texts in and out, file paths in the file system's own bytes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "import_dialogs_fixture.h"
#include "logic/logic_fixture.h"
#include "modal_driver.h"
#include "ui/dialogs/import_confirm_dialog.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/dialogs/name_dialog.h"
#include "ui/bridges/qt_transfer_dialogs.h"

namespace pelinor::testing {
namespace {

// The transfer bridge is built from the three forms and the fixture's dialogs. Declaration order
// constructs the forms before it takes references to them.
class TransferDialogs : public LogicTest {
 protected:
  TNameEditForm names;
  TImportForm match;
  TImportConfirmForm confirm;
  TQtTransferDialogs transfer{dialogs, names, match, confirm};
};

TEST_F(TransferDialogs, TheExportPathKeepsCharactersThat1251CannotHold) {
  struct Case {
    const char* what;
    std::string start;    // bytes handed in
    const char* typed;    // UTF-8 typed over it, nullptr = left alone
    const char* button;
    std::string result;   // bytes handed back
  };
  // The third case shows that on Cancel the text still comes back as typed, while EditPath returns
  // false. The last case shows that bytes which are not UTF-8 come back unchanged when left alone.
  const Case cases[] = {
      {"left alone", "/home/анна/导出/Pel!.esf", nullptr, "OKBtn", "/home/анна/导出/Pel!.esf"},
      {"typed", "/copies/Pel!.esf", "/media/флешка/δ 😀/Pel!.esf", "OKBtn",
       "/media/флешка/δ 😀/Pel!.esf"},
      {"typed, cancelled", "/copies/Pel!.esf", "/tmp/中/Pel!.esf", "CancelBtn", "/tmp/中/Pel!.esf"},
      {"bytes that are not UTF-8", "/copies/\xff\xfe/Pel!.esf", nullptr, "OKBtn",
       "/copies/\xff\xfe/Pel!.esf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.start;
    // The callback gets whatever dialog becomes modal, so it checks the caption and prompt itself.
    WhenModal([&c](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Экспорт базы"));
      EXPECT_EQ(Child<QLabel>(d, "PromptLabel")->text(),
                QString::fromUtf8("Подтвердите экспорт по указанному пути или измените путь"));
      auto* edit = Child<QLineEdit>(d, "NameEdit");
      // Only the case with a readable UTF-8 start checks what the edit shows first.
      if (c.result == "/home/анна/导出/Pel!.esf") {
        EXPECT_EQ(edit->text(), QString::fromUtf8("/home/анна/导出/Pel!.esf"));
      }
      if (c.typed) edit->setText(QString::fromUtf8(c.typed));
      Click(d, c.button);
    });
    // W gives the caption and prompt in the form the logic passes them. The result must be true
    // only when OK was pressed.
    EXPECT_EQ(transfer.EditPath(W("Экспорт базы"),
                                W("Подтвердите экспорт по указанному пути или измените путь"), text),
              std::string(c.button) == "OKBtn");
    EXPECT_EQ(text, c.result);
  }
}

// The proposed target joins the settings' export folder, held as UTF-8 path bytes, with the base's
// file name test.esf. Typing over it sends the copy to a folder named outside 1251.
TEST_F(TransferDialogs, TheWholeBaseGoesIntoAFolderNamedOutside1251) {
  TSettingsRec settings;
  settings.ExportPath = "/копии";  // a path: UTF-8 bytes
  Open(NoBackup(), settings);
  const std::string target = "/media/флешка/导出/Pel!.esf";
  WhenModal([&](QDialog& d) {
    EXPECT_EQ(Child<QLineEdit>(d, "NameEdit")->text(), QString::fromUtf8("/копии/test.esf"));
    Child<QLineEdit>(d, "NameEdit")->setText(QString::fromStdString(target));
    Click(d, "OKBtn");
  });
  logix->ExportBase(kBase, "", transfer);
  ASSERT_TRUE(fs.exists(target));
  // The export is a byte-for-byte copy. The non-null Projector shows the base is still open
  // afterwards.
  EXPECT_EQ(fs.bytes(target), fs.bytes(kBase));
  EXPECT_NE(logix->Projector(), nullptr);
}

// The question carries the full path and offers Yes and No, and only Yes allows the replacement.
TEST_F(TransferDialogs, ReplacingAnExistingFileIsAQuestion) {
  for (const TMsgAnswer answer : {TMsgAnswer::Yes, TMsgAnswer::No}) {
    dialogs.Expect("Экспорт базы данных", answer);
    EXPECT_EQ(transfer.ConfirmReplace("/копии/导出/Pel!.esf"), answer == TMsgAnswer::Yes);
    ASSERT_FALSE(dialogs.shown.empty());
    const auto& shown = dialogs.shown.back();
    EXPECT_EQ(shown.buttons, TMsgButtons::YesNo);
    EXPECT_NE(shown.text.find("/копии/导出/Pel!.esf"), std::string::npos) << shown.text;
  }
}

// What the user types in the matching dialog comes back exactly, without a
// warning.
TEST_F(TransferDialogs, TheMatchingDialogGivesBackExactTexts) {
  // Pressing CurrentNewerBtn takes participants and text from the current note and takes the topic
  // from its edit field. So a typed topic replaces the current one.
  const TAttr imported = ImportedNote(), current = CurrentNote();
  WhenModal([](QDialog& d) {
    EXPECT_EQ(Child<QLineEdit>(d, "CurrentParticipantsEdit")->text(),
              QString::fromUtf8("Иванов, Петрова"));
    Child<QLineEdit>(d, "CurrentTopicEdit")->setText(QString::fromUtf8("Закупки «срочно» №5"));
    Click(d, "CurrentNewerBtn");
  });
  TImportFormResult r = transfer.MatchNotes(imported, current);
  EXPECT_EQ(r.Topic, "Закупки «срочно» №5");
  EXPECT_EQ(r.Participants, current.Participants);
  EXPECT_EQ(r.Text, current.Key);

  // A character 1251 cannot hold still comes back exactly. The empty shown list proves no warning
  // was raised.
  WhenModal([](QDialog& d) {
    Child<QLineEdit>(d, "CurrentTopicEdit")->setText(QString::fromUtf8("Закупки 中"));
    Click(d, "CurrentNewerBtn");
  });
  r = transfer.MatchNotes(imported, current);
  EXPECT_EQ(r.Topic, "Закупки 中");
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace pelinor::testing
