// The confirmation of a new note during the import.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "import_dialogs_fixture.h"
#include "logic/note_dates.h"
#include "modal_driver.h"
#include "screens.h"
#include "ui/dialogs/import_confirm_dialog.h"
#include "ui/common/qt_text.h"

namespace pelinor::testing {
namespace {

// The folder title is passed in 1251 bytes, as the base holds it, and the label is expected to
// show it decoded.
const std::string kFolder = Cp1251("Импорт от: 20.03.2024г. (14:30)");

// This returns the text of a named line edit and does not check that the field exists.
QString Shown(QDialog& d, const char* field) { return Child<QLineEdit>(d, field)->text(); }

TEST(ImportConfirmDialog, ShowsABuriedNoteWithItsNumberAndFolder) {
  TImportConfirmForm form;
  TAttr note = ImportedNote();
  note.Name = "Встреча 👋 你好";  // shown exactly
  // Setting Buried is what makes the burial label visible; the unchanged ImportedNote() used below
  // leaves it hidden.
  note.Buried = 45371;
  WhenModal([&](QDialog& d) {
    // The title carries the position and total passed to Execute: 2 and 5 give "(2 из 5)".
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Подтвердите добавление заметки (2 из 5)"));
    EXPECT_EQ(Child<QLabel>(d, "FolderLabel")->text(),
              QString::fromUtf8("Импорт от: 20.03.2024г. (14:30)"));
    EXPECT_EQ(Shown(d, "NameField"), QString::fromUtf8("Встреча 👋 你好"));
    EXPECT_EQ(Shown(d, "ParticipantsField"), QString::fromUtf8("Иванов, Петрова"));
    EXPECT_EQ(Shown(d, "CreatedField"), FromBase(FormatNoteTimeWithWeekday(note.Created)));
    // The created field uses the weekday format, and its start pins the date and time it must show
    // for ImportedNote's creation time.
    EXPECT_TRUE(Shown(d, "CreatedField").startsWith(QString::fromUtf8("12.03.2024г. (9:05), ")));
    EXPECT_EQ(Shown(d, "CategoryField"), QString::fromUtf8("важная"));
    EXPECT_EQ(Child<QPlainTextEdit>(d, "TextMemo")->toPlainText(), NoteTextFromUtf8(note.Key));
    auto* buried = Child<QLabel>(d, "BuriedLabel");
    EXPECT_TRUE(buried->isVisible());
    EXPECT_EQ(buried->text(), QString::fromUtf8("Заметка помечена УДАЛЕННОЙ"));
    Click(d, "AddBtn");
  });
  // Add accepts, so Execute returns true and the note is to be added.
  EXPECT_TRUE(form.Execute(note, 2, 5, kFolder));

  // The same dialog for a living note: no burial line; closing skips it.
  WhenModal([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Подтвердите добавление заметки (1 из 1)"));
    EXPECT_FALSE(Child<QLabel>(d, "BuriedLabel")->isVisible());
    d.reject();
  });
  EXPECT_FALSE(form.Execute(ImportedNote(), 1, 1, kFolder));
}

TEST(Screens, ImportConfirmDialog) {
  // This test is skipped unless screenshots are asked for.
  if (!ScreensWanted()) GTEST_SKIP();
  TImportConfirmForm form;
  TAttr note = ImportedNote();
  note.Buried = 45371;
  WhenModal([](QDialog& d) {
    SaveScreen(d, "import_confirm_dialog");
    // Skip closes the dialog after the screenshot, so Execute below returns.
    Click(d, "SkipBtn");
  });
  form.Execute(note, 2, 5, kFolder);
}

}  // namespace
}  // namespace pelinor::testing
