// "Импорт из папки или другой программы..." and "Экспорт в папку
// Markdown..." from the window, with scripted dialogs.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>

#include "main_window_fixture.h"
#include "modal_driver.h"
#include "ui/main_window/commands.h"
#include "ui/bridges/bridge_dialogs.h"

namespace pelinor::testing {
namespace {

// Scripted bridge dialogs: each choice the command asks for comes from a public field, and each
// question, progress step and report it shows is recorded there for the test to read back.
class ScriptedBridges : public TBridgeDialogs {
 public:
  QString source, target;
  bool confirm = true;
  TExportChoice choice = kExportFolder;
  int cancel_after = -1;  // notes after which "Отмена" is pressed; -1 never
  QString found, report_title, report;
  int progress_calls = 0;

  QString ChooseImportSource(QWidget*, const QString&) override { return source; }
  // Records the summary the command shows before importing, so a test can read it even when the
  // answer is no.
  bool ConfirmImport(QWidget*, const QString& text) override {
    found = text;
    return confirm;
  }
  TExportChoice ChooseExportObjects(QWidget*) override { return choice; }
  QString ChooseExportFolder(QWidget*, const QString&) override { return target; }
  void BeginProgress(QWidget*, const QString&, int) override {}
  void EndProgress() override {}
  // Only the last done count is kept; Cancelled compares it with cancel_after.
  void Progress(int done, int) override {
    ++progress_calls;
    done_ = done;
  }
  // Cancel is reported once the done count reaches cancel_after; with cancel_after 3, Progress(3,
  // 10) makes this true, and the import is expected to stop holding three notes. With -1 it is
  // never true.
  bool Cancelled() override { return cancel_after >= 0 && done_ >= cancel_after; }
  void ShowReport(QWidget*, const QString& title, const QString& text, bool) override {
    report_title = title;
    report = text;
  }

 private:
  // Starts at 0, so a cancel_after of 0 reports a cancel before any Progress call.
  int done_ = 0;
};

class BridgeCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Points the window's Bridges at the scripted dialogs, so the commands triggered below talk to
    // them.
    prepare = [this](TvnForm& w) { w.Bridges = &bridges; };
  }
  // Makes the parent folders first, so a path such as "src/sub/b.md" can be written; the file
  // closes when QFile leaves scope. An ASSERT failing here returns only from this helper.
  void WriteFile(const QString& rel, const QByteArray& bytes) {
    const QString path = dir.path() + "/" + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  ScriptedBridges bridges;
};

TEST_F(BridgeCommandsTest, ImportSaysWhatItFoundPutsTheNotesInThePocketAndReports) {
  const TZIP work = Folder(Root(), "Работа");
  WriteFile("src/a.md", "# Альфа\nтекст");
  WriteFile("src/sub/b.md", "бета");
  WriteFile("src/photo.jpg", "JPG");
  Start();
  window->ShowPlace(work);
  bridges.source = dir.path() + "/src";

  // Refused first: the summary counts a.md and sub/b.md as 2 notes and sub as 1 folder, leaves
  // photo.jpg out, and nothing may be created yet.
  bridges.confirm = false;
  Trigger(cmd::kImportForeign);
  EXPECT_NE(bridges.found.indexOf(Q("папка Markdown «src»: заметок — 2, папок — 1")), -1) << bridges.found.toStdString();
  EXPECT_EQ(L().GetFolderContents(work, kKindFolders)->Count(), 0) << "nothing before the answer";

  bridges.confirm = true;
  // Confirmed: one folder appears under the folder shown, both notes go to the pocket, and
  // photo.jpg being skipped as not text makes the report say the import is incomplete.
  Trigger(cmd::kImportForeign);
  const auto folders = L().GetFolderContents(work, kKindFolders);
  ASSERT_EQ(folders->Count(), 1);
  EXPECT_EQ(L().Pocket().Count(), 2);
  EXPECT_EQ(bridges.report_title, Q("Импорт выполнен не полностью"));
  EXPECT_NE(bridges.report.indexOf(Q("Импортировано заметок: 2")), -1);
  EXPECT_NE(bridges.report.indexOf(Q("photo.jpg: не текстовый файл")), -1) << bridges.report.toStdString();
  EXPECT_GT(bridges.progress_calls, 0);
}

TEST_F(BridgeCommandsTest, CancelStopsTheImportWithWholeNotesAndSaysSo) {
  // Ten small files, so a cancel after three leaves most of them unread.
  for (int i = 0; i < 10; ++i) WriteFile(QString("many/n%1.md").arg(i), "text");
  Start();
  bridges.source = dir.path() + "/many";
  bridges.cancel_after = 3;
  Trigger(cmd::kImportForeign);
  EXPECT_EQ(L().Pocket().Count(), 3);
  EXPECT_NE(bridges.report.indexOf(Q("прерван по команде «Отмена»")), -1) << bridges.report.toStdString();
}

TEST_F(BridgeCommandsTest, ExportWritesTheFolderShownThePocketOrTheWholeBase) {
  const TZIP a = Folder(Root(), "A");
  Note(a, "в папке", 2, "текст");
  const TZIP in_root = Note(Root(), "в корне", 3, "");
  Start();
  // The pocket holds only the root note while the folder shown is A, so each of the three choices
  // below writes a different set of files.
  L().AddToPocket(in_root);
  window->ShowPlace(a);
  struct Case {
    TBridgeDialogs::TExportChoice choice;
    const char* folder;
    std::vector<const char*> files;
  } cases[] = {
      {TBridgeDialogs::kExportFolder, "folder", {"в папке.md"}},
      {TBridgeDialogs::kExportPocket, "pocket", {"в корне.md"}},
      {TBridgeDialogs::kExportBase, "base", {"A/в папке.md", "в корне.md"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    bridges.choice = c.choice;
    // A separate target folder per case keeps one case's files from satisfying another's checks.
    bridges.target = dir.path() + "/" + c.folder;
    Trigger(cmd::kExportMarkdown);
    // For the whole base, A's note lands in a subfolder named after A, and the root note at the
    // top.
    for (const char* file : c.files) EXPECT_TRUE(QFile::exists(bridges.target + "/" + Q(file))) << file;
    EXPECT_EQ(bridges.report_title, Q("Экспорт выполнен"));
  }
}

// The one dialog of the import takes a folder as well as a file: what the
// user picks (or the folder the dialog stands in) comes back as it is.
TEST(BridgeDialogs, TheSourceDialogTakesAFolderOrACherryTreeFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("Заметки/sub"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("Блокнот"));
  for (const char* name : {"doc.ctd", "db.ctb", "Блокнот/notebook.zim"}) {
    QFile file(dir.path() + "/" + QString::fromUtf8(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* what;
    const char* start;   // the folder the dialog opens in
    const char* select;  // what is selected in it; nullptr = nothing
    const char* chosen;
  } cases[] = {
      {"a folder selected", "", "Заметки", "Заметки"},
      {"a .ctd file", "", "doc.ctd", "doc.ctd"},
      {"a .ctb file", "", "db.ctb", "db.ctb"},
      {"a Zim notebook selected", "", "Блокнот", "Блокнот"},
      {"nothing selected: the folder shown", "Заметки", nullptr, "Заметки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQtBridgeDialogs dialogs;
    const QString start = dir.path() + "/" + QString::fromUtf8(c.start);
    // Drives the file dialog once it is shown: selects the case's entry, then finds the accept
    // button, which must read "Выбрать" and be enabled whether a file or a folder is selected.
    WhenModal([&](QDialog& d) {
      auto* files = qobject_cast<QFileDialog*>(&d);
      ASSERT_NE(files, nullptr);
      // With nothing selected, the accept button must still choose the folder the dialog stands
      // in.
      if (c.select) files->selectFile(start + "/" + QString::fromUtf8(c.select));
      auto* buttons = files->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      QPushButton* choose = nullptr;
      for (QAbstractButton* b : buttons->buttons()) {
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) choose = qobject_cast<QPushButton*>(b);
      }
      ASSERT_NE(choose, nullptr);
      EXPECT_EQ(choose->text(), Q("Выбрать"));
      EXPECT_TRUE(choose->isEnabled());
      choose->click();
    });
    // Both sides are cleaned so a trailing separator or a "." in the path does not fail the
    // comparison.
    EXPECT_EQ(QDir::cleanPath(dialogs.ChooseImportSource(nullptr, start)),
              QDir::cleanPath(dir.path() + "/" + QString::fromUtf8(c.chosen)));
  }
}

// Cancelled is false before the click, true after the progress window's cancel button is clicked,
// and false again after EndProgress.
TEST(BridgeDialogs, TheProgressWindowTellsItsCancel) {
  QWidget parent;
  TQtBridgeDialogs dialogs;
  dialogs.BeginProgress(&parent, Q("Импорт заметок"), 10);
  EXPECT_FALSE(dialogs.Cancelled());
  auto* progress = parent.findChild<QProgressDialog*>();
  ASSERT_NE(progress, nullptr);
  auto* cancel = progress->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), Q("Отмена"));
  dialogs.Progress(3, 10);
  cancel->click();
  EXPECT_TRUE(dialogs.Cancelled());
  dialogs.EndProgress();
  EXPECT_FALSE(dialogs.Cancelled());
}

}  // namespace
}  // namespace pelinor::testing
