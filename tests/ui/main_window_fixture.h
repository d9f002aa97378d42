// The main window on a real base in a temporary folder, with scripted
// dialogs, its config and data folders pointed into the same folder, and a
// fixed clock. Content is built through the logic before the window opens
// the base, as a user's earlier work would have left it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <string>

#include "../logic/scripted_dialogs.h"
#include "../logic/scripted_transfer.h"
#include "logic/gui_logix.h"
#include "platform/cp1251.h"
#include "scripted_windows.h"
#include "ui/views/list_frame.h"
#include "ui/main_window/main_window.h"

namespace pelinor::testing {

inline std::string W(std::string_view utf8) { return platform::utf8_to_cp1251(utf8); }
inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    settings.Options.BackupAtOpen = false;
    base = (dir.path() + "/notes.esf").toStdString();
  }

  void TearDown() override {
    window.reset();
    builder.reset();
    dialogs.VerifyDone();
    windows.VerifyDone();
  }

  // The logic on the base, for building content before Start().
  TGUILogix& Build() {
    if (!builder) {
      TInterfaceSettings options;
      options.BackupAtOpen = false;
      builder = std::make_unique<TGUILogix>(base, "", true, dialogs, TSettingsRec{}, options);
    }
    return *builder;
  }
  TZIP Folder(const TZIP& parent, const char* name) {
    return Build().CreateFolder(parent, W(name));
  }
  TZIP Root() { return Build().GetRootFolder(); }
  TZIP Note(const TZIP& folder, const char* name, std::uint8_t category = 2,
            const char* text = "") {
    TGUILogix& b = Build();
    auto list = b.GetFolderContents(folder, kKindNotes);
    b.SetNoteList(*list, folder);
    b.NewNote(_NoZIP);
    b.SetNoteName(W(name));
    b.SetNoteText(W(text));
    TNoteProperties p = b.GetNoteProperties(_NoZIP);
    p.Category = category;
    b.SetNoteProperties(_NoZIP, p);
    EXPECT_TRUE(b.SaveNote());
    return b.NoteZIP();
  }

  // Opens the window on the base as a start with it on the command line
  // does, and waits until the first view is shown.
  void Start() {
    Build();
    Launch(true);
    ASSERT_NE(window->Logix(), nullptr);
    QApplication::setActiveWindow(window.get());
  }

  // Shows the window (with the base on the command line or not) and lets
  // its start-up run.
  void Launch(bool command_line) {
    if (builder) builder.reset();
    window = std::make_unique<TvnForm>(settings, dialogs, windows, transfer);
    window->Now = [this] { return now; };
    if (prepare) prepare(*window);
    if (command_line) window->SetCommandLineBase(base);
    window->show();
    for (int i = 0; i < 200 && window->ActiveFrame() == nullptr && window->isVisible(); ++i) {
      QApplication::processEvents();
    }
  }

  TGUILogix& L() { return *window->Logix(); }
  // The note at index of the window's current list.
  TZIP NoteAt(int index) {
    TZIPList copy;
    copy.AddList(&L().NoteList());
    return copy.GetZIPs().at(static_cast<std::size_t>(index));
  }
  template <typename T>
  T* Child(const char* name) {
    T* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QLineEdit* NameEdit() { return Child<QLineEdit>("NoteNameEdit"); }
  QPlainTextEdit* Memo() { return Child<QPlainTextEdit>("NoteMemo"); }
  QTreeView* List() { return window->ListFrame()->List(); }
  QString Text(const char* label) { return Child<QLabel>(label)->text(); }

  void Focus(QWidget* widget) {
    QApplication::setActiveWindow(window.get());
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    window->UpdateActions();
  }
  // Selects the row of z in the list and puts the focus there.
  void FocusListRow(const TZIP& z) {
    Focus(List());
    window->ListFrame()->SelectZIP(z);
    window->UpdateActions();
  }
  bool Enabled(const char* action) { return window->Action(Q(action))->isEnabled(); }
  void Trigger(const char* action) {
    QAction* a = window->Action(Q(action));
    ASSERT_NE(a, nullptr) << action;
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
  }
  // Replaces the memo's text as typing would.
  void TypeText(const QString& text) {
    Focus(Memo());
    Memo()->setPlainText(text);
  }

  QTemporaryDir dir;
  std::string base;
  TProgramSettings settings;
  TScriptedDialogs dialogs;
  TScriptedWindows windows;
  TScriptedTransfer transfer;
  platform::TDateTime now = platform::encode_date_time(2026, 12, 12, 10, 30);
  std::unique_ptr<TGUILogix> builder;
  std::unique_ptr<TvnForm> window;
  // Called with each new window before it is shown.
  std::function<void(TvnForm&)> prepare;
};

}  // namespace pelinor::testing
