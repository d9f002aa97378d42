// How the program chooses and opens its base when it starts.
#include <cerrno>

#include "main_window_fixture.h"
#include "platform/fault_file_system.h"
#include "ui/data_files.h"

namespace pelinor::testing {
namespace {

// Each test starts from a base already built at base. The builder is released before any Launch,
// and the settings propose that base as the last one used.
class StartupTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Build();
    builder.reset();
    settings.General.DefaultDataPath = base;
  }
};

// Given the base directly, the program opens it, and no splash is asked for.
TEST_F(StartupTest, ACommandLineBaseOpensWithoutTheSplash) {
  Launch(true);
  EXPECT_EQ(window->DataPath(), base);
  EXPECT_TRUE(windows.splash_paths.empty());
}

TEST_F(StartupTest, TheLastBaseIsProposedByTheSplash) {
  // splashes queues the answers the scripted splash gives, in order. true takes the base named on
  // StartBtn.
  windows.splashes.push_back(true);
  Launch(false);
  ASSERT_NE(window->Logix(), nullptr);
  EXPECT_EQ(windows.splash_paths, QStringList{QString::fromStdString(base)});
  // Showing the splash records the current day in SplashLastShowed.
  EXPECT_EQ(settings.Options.SplashLastShowed, static_cast<int>(now));

  // "Выбрать ..." goes to the file dialog.
  window.reset();
  windows.splashes.push_back(false);
  const std::string other = (dir.path() + "/other.esf").toStdString();
  windows.base_files.push_back(QString::fromStdString(other));
  // other.esf does not exist yet, so creating it must be confirmed.
  dialogs.ExpectConfirmCreate(true);
  Launch(false);
  EXPECT_EQ(window->DataPath(), other);
}

TEST_F(StartupTest, AWeeklySplashWaitsSevenDays) {
  settings.Options.ShowSplashWeekly = true;
  struct Case {
    int days_ago;
    bool shown;
  };
  // With a weekly splash, 1 or 6 days since the last showing skips it, while 7 or 30 shows it.
  for (const Case c : {Case{1, false}, Case{6, false}, Case{7, true}, Case{30, true}}) {
    SCOPED_TRACE(c.days_ago);
    window.reset();
    settings.Options.SplashLastShowed = static_cast<int>(now) - c.days_ago;
    // An answer is queued only where the splash should appear. VerifyDone then fails if a queued
    // answer was left unused or if an unqueued splash came.
    if (c.shown) windows.splashes.push_back(true);
    Launch(false);
    EXPECT_EQ(window->DataPath(), base);
    windows.VerifyDone();
  }
}

// A last base that no longer exists skips the splash and goes to the file dialog, which here
// returns the prepared base.
TEST_F(StartupTest, AMissingLastBaseGoesStraightToTheFileDialog) {
  settings.General.DefaultDataPath = (dir.path() + "/gone.esf").toStdString();
  windows.base_files.push_back(QString::fromStdString(base));
  Launch(false);
  EXPECT_TRUE(windows.splash_paths.empty());
  EXPECT_EQ(window->DataPath(), base);
}

// The first start proposes the default base in the user's data folder with
// its name filled in; the caption never shows an empty name.
TEST_F(StartupTest, TheFirstStartProposesTheDefaultBaseFilledIn) {
  // A fresh record's DefaultDataPath stands for the first start.
  settings.General.DefaultDataPath = TSettingsRec{}.DefaultDataPath;
  const QString proposed = UserDataDir() + QStringLiteral("/Pel!.esf");
  QString title_meanwhile;
  // Captures the window title while the file dialog is open.
  windows.while_choosing_base = [&] { title_meanwhile = window->windowTitle(); };
  // The proposal is accepted as it is.
  windows.base_files.push_back(proposed);  // "Открыть" at once
  dialogs.ExpectConfirmCreate(true);
  Launch(false);
  // The file dialog was offered the proposed path exactly once.
  ASSERT_EQ(windows.base_file_proposals, std::vector<QString>{proposed});
  EXPECT_EQ(window->DataPath(), proposed.toStdString());
  EXPECT_FALSE(title_meanwhile.contains(QStringLiteral("()"))) << title_meanwhile.toStdString();
  EXPECT_TRUE(title_meanwhile.startsWith(QStringLiteral("Pelinor : ")))
      << title_meanwhile.toStdString();
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Pelinor (Pel!.esf) : ")));
}

// An empty answer from the file dialog cancels. The window is hidden and holds no base, yet
// WindowShown is set and the proposed path is kept for the next start.
TEST_F(StartupTest, CancellingTheFileDialogEndsTheProgramAndKeepsTheProposal) {
  const std::string gone = (dir.path() + "/gone.esf").toStdString();
  settings.General.DefaultDataPath = gone;
  windows.base_files.push_back(QString());
  Launch(false);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->Logix(), nullptr);
  EXPECT_TRUE(settings.WindowShown);
  EXPECT_EQ(settings.General.DefaultDataPath, gone);
}

// A file that is not a base fails to open. Retry leads to the file dialog, which returns the same
// file, and it fails again. Cancel then ends the program.
TEST_F(StartupTest, RetryThenCancelEndsTheProgram) {
  const std::string broken = (dir.path() + "/broken.esf").toStdString();
  QFile file(QString::fromStdString(broken));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is not a base");
  file.close();
  // The dialogs and the window answers are separate queues. Their interleaving here only mirrors
  // the order in which they are used.
  dialogs.Expect(":(", TMsgAnswer::Retry);
  windows.base_files.push_back(QString::fromStdString(broken));
  dialogs.Expect(":(", TMsgAnswer::Cancel);
  base = broken;
  Launch(true);
  EXPECT_FALSE(window->isVisible());
}

// The block ends before Launch, so protect no longer holds the base when the program opens it.
TEST_F(StartupTest, AWrongPasswordThenTheRightOne) {
  {
    TInterfaceSettings options;
    options.BackupAtOpen = false;
    TGUILogix protect(base, "", false, dialogs, TSettingsRec{}, options);
    protect.SetPassword(W("ТАЙНА"));
  }
  // The wrong password is refused with a message and Retry. The file dialog gives back the same
  // base, and the right password then opens it.
  dialogs.ExpectPassword(W("ТАЙНО"));
  dialogs.Expect("Пароль неверен");
  dialogs.Expect(":(", TMsgAnswer::Retry);
  windows.base_files.push_back(QString::fromStdString(base));
  dialogs.ExpectPassword(W("ТАЙНА"));
  Launch(true);
  ASSERT_NE(window->Logix(), nullptr);
  EXPECT_EQ(L().GetPassword(), W("ТАЙНА"));
}

// A base with part of it lost opens with one message for the whole start:
// the opening's reading, the first view and the list it draws.
TEST_F(StartupTest, ADamagedBaseIsToldOnceAtTheStart) {
  {
    TInterfaceSettings options;
    options.BackupAtOpen = false;
    TGUILogix build(base, "", false, dialogs, TSettingsRec{}, options);
    const TZIP root = build.GetRootFolder();
    for (int i = 0; i < 100; ++i) {
      auto list = build.GetFolderContents(root, kKindNotes);
      build.SetNoteList(*list, root);
      build.NewNote(_NoZIP);
      build.SetNoteName("note " + std::to_string(i));
      build.SetNoteText(std::string(300, 't'));
      ASSERT_TRUE(build.SaveNote());
    }
  }
  QFile file(QString::fromStdString(base));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_GT(file.size(), 60000);
  file.seek(40000);
  file.write(QByteArray(20000, '\0'));
  file.close();
  dialogs.Expect("База данных повреждена");
  Launch(true);
  ASSERT_NE(window->Logix(), nullptr);
  // Lets the list draw its rows, so damage met while drawing would show as a second message if it
  // were not merged into the first.
  QApplication::processEvents();  // the list draws its rows
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown.back().text.find("pelinor-cli check"), std::string::npos);
}

// elsewhere keeps the base open for the whole launch.
TEST_F(StartupTest, ABaseOpenInAnotherProgramSaysSo) {
  TInterfaceSettings options;
  options.BackupAtOpen = false;
  TGUILogix elsewhere(base, "", false, dialogs, TSettingsRec{}, options);
  dialogs.Expect(":(", TMsgAnswer::Cancel);
  Launch(true);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_NE(dialogs.shown.back().text.find("уже открыта в другой программе"), std::string::npos)
      << dialogs.shown.back().text;
  EXPECT_EQ(dialogs.shown.size(), 1u);  // no other message before it
}

// A base that may not be written said "Возможно, введен неверный путь, имя
// или пароль."; the message now says what is wrong.
TEST_F(StartupTest, ABaseThatMayNotBeWrittenSaysSo) {
  // Wraps the POSIX file system, refusing every open for writing with EACCES. The prepare hook
  // installs it on the window before the base is opened.
  platform::FaultFileSystem read_only(platform::posix_file_system());
  read_only.RefuseWritersWith(EACCES);
  prepare = [&](TvnForm& w) { w.BaseFiles = &read_only; };
  dialogs.Expect(":(", TMsgAnswer::Cancel);
  Launch(true);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string& text = dialogs.shown.back().text;
  EXPECT_NE(text.find("доступен только для чтения"), std::string::npos) << text;
  // The old catch-all wording must not appear.
  EXPECT_EQ(text.find("неверный путь"), std::string::npos) << text;
}

}  // namespace
}  // namespace pelinor::testing
