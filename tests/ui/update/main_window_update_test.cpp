// "Обновить программу по Internet" from the main window, with the update
// flow against a scripted server on 127.0.0.1: the edited note is saved
// first, a verified update is opened and ends the program the usual way,
// anything else is told and the window stays.
#include <QDir>

#include "../main_window_fixture.h"
#include "net/loopback_server.h"
#include "net/test_signing_key.h"
#include "ui/main_window/commands.h"
#include "ui/dialogs/progress_window.h"
#include "ui/update/scripted_replies.h"
#include "ui/update/update_flow.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor::testing {
namespace {

class MainWindowUpdateTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    saved_cache_home_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toUtf8());
    // The program's flow, with the key of this test and the scripted opener.
    prepare = [this](TvnForm& form) {
      form.RunUpdate = [this](const std::string& url) {
        TUpdateFlow flow(dialogs, progress_);
        flow.open_file = [this](const QString& file) { return windows.OpenExternally(file); };
        return flow.Run(url, key_.PublicHex()) == TUpdateFlow::TResult::Started;
      };
    };
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    qputenv("XDG_CACHE_HOME", saved_cache_home_);
  }

  QStringList CachedFiles() const {
    return QDir(dir.path() + "/cache/Pelinor").entryList(QDir::Files | QDir::Hidden);
  }

  QByteArray saved_cache_home_;
  TTreeLoadForm progress_;
  pelinor::test::TTestSigningKey key_;
};

TEST_F(MainWindowUpdateTest, OnlyAVerifiedUpdateIsOpenedAndEndsTheProgram) {
  const TZIP note = Note(Root(), "План");
  struct Case {
    const char* name;
    std::string signature;
    const char* title;
    bool opened;
  } cases[] = {
      {"signed with the program's key", key_.Sign(pelinor::test::kArchive),
       "Запуск обновленной программы", true},
      {"signed with another key", pelinor::test::TTestSigningKey().Sign(pelinor::test::kArchive),
       "Подпись обновления неверна", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dir.path() + "/cache").removeRecursively();
    windows.opened.clear();
    pelinor::test::ScriptedHttpServer server(
        {{pelinor::test::Send(pelinor::test::Ok(pelinor::test::kArchive))},
         {pelinor::test::Send(pelinor::test::Ok(c.signature))}});
    settings.UpdateURL = server.Url("/dist/pelinor.deb");
    Launch(true);
    ASSERT_NE(window->Logix(), nullptr);
    window->SelectNote(note);
    TypeText(Q(c.name));

    windows.saves.push_back(kAnswerYes);  // the edited note is saved first
    dialogs.Expect(c.title);
    Trigger(cmd::kUpdateByInet);
    dialogs.VerifyDone();
    windows.VerifyDone();

    EXPECT_EQ(window->isVisible(), !c.opened);
    const QString saved_as = dir.path() + "/cache/Pelinor/pelinor.deb";
    EXPECT_EQ(windows.opened, c.opened ? std::vector<QString>{saved_as} : std::vector<QString>{});
    EXPECT_EQ(CachedFiles(), c.opened ? QStringList{"pelinor.deb"} : QStringList{});
    // The typed text is in the base whether the program ended or not.
    window.reset();
    TInterfaceSettings options;
    options.BackupAtOpen = false;
    TGUILogix reader(base, "", false, dialogs, TSettingsRec{}, options);
    std::string text, name, topic, subject;
    reader.GetNoteTexts(note, text, name, topic, subject);
    EXPECT_EQ(text, W(c.name));
  }
}

}  // namespace
}  // namespace pelinor::testing
