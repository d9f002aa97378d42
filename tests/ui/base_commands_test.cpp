// The commands on whole bases and on output, through the main window's
// actions with scripted dialogs.
#include <QFile>

#include "logic/import_notes.h"
#include "main_window_fixture.h"
#include "objectstore/sealed_testing.h"
#include "ui/main_window/commands.h"
#include "ui/views/tree_frame.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor::testing {
namespace {

class BaseCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    settings.General.GUI_ReducedMode = false;  // every command in the menus
  }
};

TEST_F(BaseCommandsTest, PasswordIsSetOnlyWhenConfirmedAndEmptyRemovesIt) {
  Start();
  windows.passwords = {Q("ТАЙНА"), Q("ТАЙНО")};
  dialogs.Expect("Операция не выполнена");
  Trigger(cmd::kSetPassword);
  EXPECT_EQ(L().GetPassword(), "");

  windows.passwords = {Q("ТАЙНА"), std::nullopt};  // cancelled at the second
  Trigger(cmd::kSetPassword);
  EXPECT_EQ(L().GetPassword(), "");

  // Not encrypted: the scrambled password of old.
  windows.passwords = {Q("ТАЙНА"), Q("ТАЙНА")};
  dialogs.Expect("Шифрование базы", TMsgAnswer::No);
  Trigger(cmd::kSetPassword);
  EXPECT_EQ(L().GetPassword(), W("ТАЙНА"));
  EXPECT_FALSE(L().Encrypted());

  windows.passwords = {Q(""), Q("")};
  dialogs.Expect("Пароль снят");
  Trigger(cmd::kSetPassword);
  EXPECT_EQ(L().GetPassword(), "");

  L().SetPassword(W("ЕЩЕ"));
  dialogs.Expect("Подтвердите операцию", TMsgAnswer::No);
  Trigger(cmd::kRemovePassword);
  EXPECT_EQ(L().GetPassword(), W("ЕЩЕ"));
  dialogs.Expect("Подтвердите операцию", TMsgAnswer::Yes);
  Trigger(cmd::kRemovePassword);
  EXPECT_EQ(L().GetPassword(), "");
}

// The question's Yes (its default) encrypts the base; removing the password
// opens it up again, and a squeeze keeps it encrypted without asking the
// password again.
TEST_F(BaseCommandsTest, APasswordEncryptsTheBaseWhenTheUserAgrees) {
  TQuickSealCost quick;
  const TZIP note = Note(Root(), "Тайная", 2, "секретный текст");
  Start();
  windows.passwords = {Q("ТАЙНА"), Q("ТАЙНА")};
  dialogs.Expect("Шифрование базы", TMsgAnswer::Yes);
  Trigger(cmd::kSetPassword);
  ASSERT_TRUE(L().Encrypted());
  EXPECT_EQ(L().GetObjectName(note), W("Тайная"));
  QFile file(QString::fromStdString(base));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains(W("секретный").c_str()));
  file.close();

  dialogs.Expect("Очистка хранилища заметок", TMsgAnswer::Yes);
  dialogs.Expect("Операция выполнена успешно");
  Trigger(cmd::kSqueezeBase);
  ASSERT_NE(window->Logix(), nullptr);
  EXPECT_TRUE(L().Encrypted());

  dialogs.Expect("Подтвердите операцию", TMsgAnswer::Yes);
  Trigger(cmd::kRemovePassword);
  EXPECT_FALSE(L().Encrypted());
  EXPECT_EQ(dialogs.password_prompts, 0);
}

TEST_F(BaseCommandsTest, CreatingOverAnExistingFileIsRefusedAndTheOldBaseStays) {
  const TZIP note = Note(Root(), "Моя");
  Start();
  QFile existing(dir.path() + "/busy.esf");
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("not a base");
  existing.close();
  windows.base_files.push_back(dir.path() + "/busy.esf");
  dialogs.Expect("Файл уже существует");
  Trigger(cmd::kCreateDB);
  EXPECT_EQ(window->DataPath(), base);
  EXPECT_EQ(L().GetObjectName(note), W("Моя"));

  // Opening it is refused too; the old base is still the window's.
  windows.base_files.push_back(dir.path() + "/busy.esf");
  dialogs.Expect("Открыть файл невозможно");
  Trigger(cmd::kChangeDB);
  EXPECT_EQ(window->DataPath(), base);
  EXPECT_EQ(L().GetObjectName(note), W("Моя"));

  // A new name makes a new base and shows its store.
  windows.base_files.push_back(dir.path() + "/new.esf");
  Trigger(cmd::kCreateDB);
  EXPECT_EQ(window->DataPath(), (dir.path() + "/new.esf").toStdString());
  EXPECT_EQ(window->ViewMode(), kStoreView);
}

TEST_F(BaseCommandsTest, SqueezeDropsBuriedNotesAndRebuildsAShownTree) {
  for (const bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    const TZIP gone = Note(Root(), tree ? "Удалить 2" : "Удалить");
    Note(Root(), tree ? "Оставить 2" : "Оставить");
    Build().BuryObject(gone);
    Start();
    if (tree) Trigger(cmd::kActivateTree);
    dialogs.Expect("Очистка хранилища заметок", TMsgAnswer::Yes);
    dialogs.Expect("Операция выполнена успешно");
    Trigger(cmd::kSqueezeBase);
    ASSERT_NE(window->Logix(), nullptr);
    EXPECT_EQ(L().GetFolderContents(L().GetRootFolder(), kKindNotes)->Count(), tree ? 2 : 1);
    if (tree) {
      EXPECT_EQ(window->ActiveFrame(), static_cast<QWidget*>(window->TreeFrame()));
      EXPECT_EQ(window->TreeFrame()->Model().rowCount(window->TreeFrame()->Model().index(1, 0)),
                2);
    }
    window.reset();
  }
}

TEST_F(BaseCommandsTest, ExportToAnExistingFileAsksUntilAppendingIsConfirmed) {
  Note(Root(), "Первая", 2, "текст");
  Start();
  const QString file = dir.path() + "/out.txt";
  QFile existing(file);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("before\r\n");
  existing.close();
  Focus(Memo());
  windows.outputs.push_back(1);
  windows.export_files = {file, file};
  dialogs.Expect("Подтвердите операцию", TMsgAnswer::No);
  dialogs.Expect("Подтвердите операцию", TMsgAnswer::Yes);
  Trigger(cmd::kExportMaster);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_TRUE(bytes.startsWith("before\r\n"));
  EXPECT_GT(bytes.size(), 20);
  EXPECT_EQ(windows.progress.back(), Q("по экспорту данных"));
}

// The encoding of the file type chosen in the export dialog reaches the
// export of a new file.
TEST_F(BaseCommandsTest, TheExportWritesANewFileInTheChosenEncoding) {
  Note(Root(), "Первая", 2, "текст заметки");
  Start();
  const std::pair<TTextEncoding, std::string> cases[] = {
      {TTextEncoding::Utf8, "текст заметки\r\n"},
      {TTextEncoding::Cp1251, W("текст заметки\r\n")},
  };
  int number = 0;
  for (const auto& [encoding, expected] : cases) {
    Focus(Memo());
    const QString file = dir.path() + QString("/new%1.txt").arg(++number);
    windows.outputs.push_back(1);
    windows.export_files = {file};
    windows.export_encoding = encoding;
    Trigger(cmd::kExportMaster);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().toStdString().find(expected) != std::string::npos) << number;
  }
}

TEST_F(BaseCommandsTest, PrintingAFolderFromTheTreeIsAmbiguousButThePocketIsNot) {
  const TZIP work = Folder(Root(), "Работа");
  Start();
  Trigger(cmd::kActivateTree);
  window->TreeFrame()->SelectZIP(work);
  Focus(window->TreeFrame()->Tree());
  windows.outputs.push_back(1);
  dialogs.Expect("Объект печати определен неоднозначно");
  Trigger(cmd::kPrintMaster);
  windows.outputs.push_back(2);
  dialogs.Expect("Объект печати определен неоднозначно");
  Trigger(cmd::kPrintMaster);
  windows.outputs.push_back(0);  // cancelled: nothing
  Trigger(cmd::kPrintMaster);
}

// The pocket is cleared before the other base is read, also when its
// password turns out wrong.
TEST_F(BaseCommandsTest, ImportFromAProtectedBaseAsksItsPasswordAndClearsThePocket) {
  const TZIP mine = Note(Root(), "Моя");
  Start();
  const std::string other_path = (dir.path() + "/other.esf").toStdString();
  {
    TInterfaceSettings options;
    options.BackupAtOpen = false;
    TScriptedDialogs other_dialogs;
    TGUILogix other(other_path, "", true, other_dialogs, TSettingsRec{}, options);
    other.SetPassword(W("ДРУГОЙ"));
  }
  L().AddToPocket(mine);
  Trigger(cmd::kLookPocket);
  ASSERT_EQ(window->ListFrame()->Model().rowCount(), 2);  // ".." and the note
  windows.base_files.push_back(QString::fromStdString(other_path));
  dialogs.ExpectPassword(W("ЧУЖОЙ"));
  dialogs.Expect("Пароль неверен");
  Trigger(cmd::kImportBase);
  EXPECT_EQ(L().Pocket().Count(), 0);
  EXPECT_EQ(window->ListFrame()->Model().rowCount(), 1);  // the pocket shown is empty
}

// After a synchronisation the pocket shown lists what it holds now (here
// nothing: the other base brought no change), at once.
TEST_F(BaseCommandsTest, ThePocketShownIsListedAnewAfterASynchronisation) {
  const TZIP mine = Note(Root(), "Моя");
  Start();
  const std::string other_path = (dir.path() + "/other.esf").toStdString();
  {
    TInterfaceSettings options;
    options.BackupAtOpen = false;
    TScriptedDialogs other_dialogs;
    TGUILogix other(other_path, "", true, other_dialogs, TSettingsRec{}, options);
  }
  L().AddToPocket(mine);
  Trigger(cmd::kLookPocket);
  ASSERT_EQ(window->ListFrame()->Model().rowCount(), 2);
  windows.base_files.push_back(QString::fromStdString(other_path));
  Trigger(cmd::kImportBase);
  EXPECT_EQ(L().Pocket().Count(), 0);
  EXPECT_EQ(window->ListFrame()->Model().rowCount(), 1);  // only ".."
  EXPECT_LT(window->ListFrame()->Model().RowOf(mine), 0);
  EXPECT_EQ(L().NoteList().Count(), 0);
}

// The base open here, chosen again, is said to be open here, not "open in
// another program or damaged".
TEST_F(BaseCommandsTest, TheBaseOpenHereIsSaidToBeOpenHere) {
  Start();
  for (const char* action : {cmd::kChangeDB, cmd::kImportBase}) {
    SCOPED_TRACE(action);
    windows.base_files.push_back(dir.path() + "/./notes.esf");
    dialogs.Expect("База данных уже открыта");
    Trigger(action);
    EXPECT_EQ(window->DataPath(), base);
  }
}

}  // namespace
}  // namespace pelinor::testing
