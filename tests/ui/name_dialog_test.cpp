// The name dialog hands the text back whatever button closed it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "modal_driver.h"
#include "screens.h"
#include "ui/dialogs/name_dialog.h"

namespace pelinor::testing {
namespace {

// Each pass queues the driver before Execute, because Execute blocks in the dialog's own loop. The
// driver checks that Execute's caption and prompt replaced the constructor's title, edits the
// field, then closes the dialog with one of the two buttons.
TEST(NameDialog, HandsTheEditedTextBackOnOkAndOnCancel) {
  TNameEditForm form;
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Ввод имени"));
  for (const char* button : {"OKBtn", "CancelBtn"}) {
    SCOPED_TRACE(button);
    QString text = QString::fromUtf8("Новая папка");
    WhenModal([button](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Создание папки"));
      EXPECT_EQ(Child<QLabel>(d, "PromptLabel")->text(), QString::fromUtf8("Имя новой папки:"));
      auto* edit = Child<QLineEdit>(d, "NameEdit");
      EXPECT_EQ(edit->text(), QString::fromUtf8("Новая папка"));
      edit->setText(QString::fromUtf8("Письма 2024"));
      Click(d, button);
    });
    const bool ok = form.Execute(QString::fromUtf8("Создание папки"),
                                 QString::fromUtf8("Имя новой папки:"), text);
    // Execute returns true only for OKBtn, yet the next check shows text is overwritten with the
    // edited value after either button, so the caller must go by the return value.
    EXPECT_EQ(ok, std::string(button) == "OKBtn");
    EXPECT_EQ(text, QString::fromUtf8("Письма 2024"));
  }
}

// Saves a picture of the dialog holding a long Cyrillic path as its text, then cancels so Execute
// returns.
TEST(Screens, NameDialog) {
  if (!ScreensWanted()) GTEST_SKIP();
  TNameEditForm form;
  QString path = QString::fromUtf8("/media/флешка/Копии баз/Pel!.esf");
  WhenModal([](QDialog& d) {
    SaveScreen(d, "name_dialog");
    Click(d, "CancelBtn");
  });
  form.Execute(QString::fromUtf8("Экспорт базы"),
               QString::fromUtf8("Подтвердите экспорт по указанному пути или измените путь"), path);
}

}  // namespace
}  // namespace pelinor::testing
