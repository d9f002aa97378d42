// Rules that live in the main window, driven through its actions with
// scripted dialogs on a real base.
#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <cerrno>

#include "logic/note_dates.h"
#include "main_window_fixture.h"
#include "platform/fault_file_system.h"
#include "ui/main_window/commands.h"
#include "ui/common/qt_text.h"
#include "ui/views/tree_frame.h"
#include "ui/update/update_config.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor::testing {
namespace {

TEST_F(MainWindowTest, StartsInTheStoreOnANewNoteOfTheRootFolder) {
  Start();
  EXPECT_EQ(window->ViewMode(), kStoreView);
  EXPECT_EQ(window->ActiveFrame(), window->ListFrame());
  EXPECT_TRUE(SameZIP(L().PlaceZIP(), L().GetRootFolder()));
  EXPECT_EQ(NameEdit()->text(), Q("<безымянная>"));
  EXPECT_EQ(Text("StatusPosition"), Q("Новая"));
  EXPECT_EQ(Text("StatusLocation"), Q("Местонахождение: корневая папка"));
  EXPECT_EQ(window->windowTitle(), Q("Pelinor (notes.esf) : суббота, 12 декабря 2026 (10:30)"));
  // Only "..", up to the four places above the store.
  ASSERT_EQ(window->ListFrame()->Model().rowCount(), 1);
  EXPECT_TRUE(SameZIP(window->ListFrame()->Model().ZipAt(0), TopZIP));
}

TEST_F(MainWindowTest, CaptionShortensLongFileNames) {
  base = (dir.path() + "/abcdefghijklmno.esf").toStdString();
  Start();
  EXPECT_TRUE(window->windowTitle().startsWith(Q("Pelinor (...abcdefghijkl) : ")))
      << window->windowTitle().toStdString();
}

// Which actions the focus, the view and the edited note enable.
TEST_F(MainWindowTest, EnabledActionsFollowFocusViewAndNote) {
  settings.General.GUI_ReducedMode = false;
  const TZIP folder = Folder(Root(), "Дела");
  Note(Root(), "Одна");
  Start();
  struct Case {
    const char* what;
    bool editor_focus;
    std::uint8_t view;
    bool has_note;
    std::vector<std::pair<const char*, bool>> expected;
  };
  const std::vector<Case> cases = {
      {"editor, store, note", true, kStoreView, true,
       {{cmd::kNewNote, true}, {cmd::kNextNote, true}, {cmd::kBuryResurrect, true},
        {cmd::kNewProgeny, true}, {cmd::kCreateFolder, false}, {cmd::kRenameFolder, false},
        {cmd::kChooseAncestor, true}, {cmd::kBuryResurrectNote, true},
        {cmd::kInsertFromPocket, false}, {cmd::kAddNoteToPocket, true},
        {cmd::kRemoveFromPocket, false}, {cmd::kSaveNote, true}}},
      {"editor, store, new note", true, kStoreView, false,
       {{cmd::kBuryResurrect, false}, {cmd::kChooseAncestor, false},
        {cmd::kBuryResurrectNote, false}, {cmd::kAddNoteToPocket, false},
        {cmd::kAddToPocket, false}}},
      {"list, store", false, kStoreView, true,
       {{cmd::kNextNote, false}, {cmd::kBuryResurrect, true}, {cmd::kNewProgeny, false},
        {cmd::kCreateFolder, true}, {cmd::kRenameFolder, true},
        {cmd::kBuryResurrectFolder, true}, {cmd::kInsertFromPocket, true},
        {cmd::kRemoveFromPocket, true}, {cmd::kChooseAncestor, false}}},
      {"editor, reminder view", true, kReminderView, true,
       {{cmd::kNewNote, false}, {cmd::kNextNote, true}, {cmd::kBuryResurrect, false},
        {cmd::kChangeProperties, true}, {cmd::kAddToPocket, true},
        {cmd::kLookPocket, false}, {cmd::kCreateFolder, false},
        {cmd::kClearPocket, true}, {cmd::kChangeDB, true}}},
      {"list, reminder view", false, kReminderView, true,
       {{cmd::kChangeProperties, false}, {cmd::kAddToPocket, false},
        {cmd::kNextNote, false}, {cmd::kBuryResurrectNote, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.has_note) {
      window->SelectNote(NoteAt(0));
    } else {
      window->NewNote(false);
    }
    window->SetViewMode(c.view);
    if (c.editor_focus) {
      Focus(Memo());
    } else {
      FocusListRow(folder);
    }
    for (const auto& [action, enabled] : c.expected) EXPECT_EQ(Enabled(action), enabled) << action;
    // The property submenus follow the properties action.
    EXPECT_EQ(Child<QMenu>("CategoryMenu")->menuAction()->isEnabled(),
              Enabled(cmd::kChangeProperties));
    window->SetViewMode(kStoreView);
  }
}

TEST_F(MainWindowTest, SaveConfirmationYesNoAndAlways) {
  const TZIP first = Note(Root(), "А", 2, "раз");
  Note(Root(), "Б", 2, "два");
  Start();
  window->SelectNote(first);

  TypeText(Q("изменено, но нет"));
  windows.saves.push_back(kAnswerNo);
  Trigger(cmd::kNextNote);
  window->SelectNote(first);
  EXPECT_EQ(Memo()->toPlainText(), Q("раз"));

  TypeText(Q("изменено, да"));
  windows.saves.push_back(kAnswerYes);
  Trigger(cmd::kNextNote);
  window->SelectNote(first);
  EXPECT_EQ(Memo()->toPlainText(), Q("изменено, да"));

  TypeText(Q("всегда"));
  windows.saves.push_back(kAnswerAlways);
  Trigger(cmd::kNextNote);
  EXPECT_FALSE(L().Settings().NoteSaveConfirm);
  TypeText(Q("без вопроса"));
  Trigger(cmd::kPrevNote);  // saved without asking
  Focus(Memo());
  Trigger(cmd::kNextNote);
  EXPECT_EQ(Memo()->toPlainText(), Q("без вопроса"));
}

TEST_F(MainWindowTest, AlwaysAnswerSurvivesAChangeOfBase) {
  Note(Root(), "Первая", 2, "раз");
  Start();
  TypeText(Q("всегда"));
  windows.saves.push_back(kAnswerAlways);
  window->SelectNote(NoteAt(0));
  const std::string other = (dir.path() + "/other.esf").toStdString();
  ASSERT_TRUE(window->OpenBase(other, true));
  EXPECT_FALSE(L().Settings().NoteSaveConfirm);
  window->close();
  EXPECT_FALSE(settings.General.NoteSaveConfirm);
  EXPECT_EQ(settings.General.DefaultDataPath, other);
}

TEST_F(MainWindowTest, EnterInAOneLineFieldSavesAndIsSwallowed) {
  Note(Root(), "Первая", 2, "раз");
  Start();
  Focus(NameEdit());
  NameEdit()->setCursorPosition(0);
  dialogs.Expect("Сохранение заметки");  // nothing changed
  QTest::keyClick(NameEdit(), Qt::Key_Return);
  EXPECT_EQ(NameEdit()->text(), Q("Первая"));
  EXPECT_EQ(dialogs.shown.back().text, "Заметка не изменялась, сохранять нечего.");

  settings.Options.MinimalDialogs = true;  // the message is a quiet one
  QTest::keyClick(NameEdit(), Qt::Key_Return);

  NameEdit()->insert(Q("Н"));
  QTest::keyClick(NameEdit(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(W("НПервая"), L().GetObjectName(L().NoteZIP()));
}

// The note text keeps Tab as a character and has a keyboard way out;
// showing a frame by its key puts the keyboard there.
TEST_F(MainWindowTest, CtrlTabLeavesTheTextAndTheFrameKeysMoveTheFocus) {
  const TZIP note = Note(Root(), "Одна");
  Start();
  window->SelectNote(note);
  Focus(Memo());
  QTest::keyClick(Memo(), Qt::Key_Tab);
  EXPECT_EQ(Memo()->toPlainText(), Q("\t"));
  EXPECT_EQ(QApplication::focusWidget(), Memo());
  QTest::keyClick(Memo(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), List());
  EXPECT_EQ(Memo()->toPlainText(), Q("\t"));
  QTest::keyClick(List(), Qt::Key_Backtab, Qt::ShiftModifier);  // back into the text
  EXPECT_EQ(QApplication::focusWidget(), Memo());
  QTest::keyClick(Memo(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_NE(QApplication::focusWidget(), Memo());
  EXPECT_TRUE(Memo()->placeholderText().contains(Q("Ctrl+Tab")));

  Focus(Memo());
  Trigger(cmd::kActivateTree);
  EXPECT_EQ(QApplication::focusWidget(), window->TreeFrame()->Tree());
  Focus(Memo());
  Trigger(cmd::kActivateList);
  EXPECT_EQ(QApplication::focusWidget(), List());
  EXPECT_TRUE(Enabled(cmd::kCreateFolder));  // the list's commands work at once
}

TEST_F(MainWindowTest, NumericPadPlusAndMinusPageThroughTheNotes) {
  Note(Root(), "А");
  Note(Root(), "Б");
  Start();
  window->SelectNote(NoteAt(0));
  Focus(Memo());
  QTest::keyClick(Memo(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(NameEdit()->text(), Q("Б"));
  EXPECT_EQ(Text("StatusPosition"), Q("2 из 2"));
  QTest::keyClick(Memo(), Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(NameEdit()->text(), Q("А"));
  EXPECT_EQ(Memo()->toPlainText(), QString());  // the keys typed nothing
  settings.Options.ApplyGreyPlusMinus = false;
  QTest::keyClick(Memo(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(NameEdit()->text(), Q("А"));
  EXPECT_EQ(Memo()->toPlainText(), Q("+"));
}

TEST_F(MainWindowTest, CreationLineAndStatusBar) {
  Note(Root(), "Старая");
  Start();
  const TZIP note = NoteAt(0);
  TNoteProperties p = L().GetNoteProperties(note);
  struct Case {
    platform::TDateTime created, modified;
    const char* line;
  };
  const Case cases[] = {
      {platform::encode_date_time(2026, 3, 5, 9, 7), platform::encode_date_time(2026, 3, 5, 9, 7, 1),
       "Созд. 05.03 (9:07), не изменялась"},
      {platform::encode_date_time(2026, 3, 5, 9, 7), platform::encode_date_time(2026, 11, 2, 17, 45),
       "Созд. 05.03 (9:07), изм. 02.11 (17:45)"},
      {platform::encode_date_time(2024, 3, 5, 9, 7), platform::encode_date_time(2026, 1, 2, 8, 0),
       "Созд. 05.03.2024, изм. 02.01 (8:00)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    L().Projector()->SetTimes(note, c.created, c.modified, 0);
    window->SelectNote(note);
    L().GoToNote(0);
    window->RefreshNoteEditor();
    EXPECT_EQ(Text("CrModInfoLabel"), Q(c.line));
  }
  EXPECT_EQ(Text("StatusPosition"), Q("1 из 1"));
  (void)p;
}

TEST_F(MainWindowTest, PropertyCommandsRefuseImpossibleSchedules) {
  const TZIP note = Note(Root(), "Заметка");
  Start();
  window->SelectNote(note);
  Focus(Memo());
  const auto item = [&](const char* name) { window->Action(Q(name))->trigger(); };
  item(cmd::kExpireTomorrow);  // expiry tomorrow
  EXPECT_DOUBLE_EQ(L().GetNoteProperties(note).Expiry, now + 1);
  EXPECT_TRUE(window->Action(Q(cmd::kExpireTomorrow))->isChecked());

  dialogs.Expect("Неверное действие");  // unforgettable with an expiry
  item(cmd::kSetCategoryUnforgettable);
  EXPECT_EQ(L().GetNoteProperties(note).Category, 2);

  dialogs.Expect("Неверное время напоминания");  // reminder after the expiry
  item(cmd::kRemindInAWeek);
  EXPECT_DOUBLE_EQ(L().GetNoteProperties(note).Reminder, 0);

  item(cmd::kExpireNever);  // no expiry: always allowed
  item(cmd::kSetCategoryUnforgettable);
  EXPECT_EQ(L().GetNoteProperties(note).Category, 4);
  EXPECT_TRUE(window->Action(Q(cmd::kSetCategoryUnforgettable))->isChecked());
  dialogs.Expect("Неверное действие");  // expiry on an unforgettable note
  item(cmd::kExpireInAMonth);
  EXPECT_DOUBLE_EQ(L().GetNoteProperties(note).Expiry, 0);

  item(cmd::kRemindInAMonth);  // reminder in a month
  dialogs.Expect("Неверный срок годности");  // an expiry before the reminder
  item(cmd::kSetCategoryUsual);
  item(cmd::kExpireInAWeek);
  EXPECT_DOUBLE_EQ(L().GetNoteProperties(note).Expiry, 0);
  EXPECT_TRUE(window->Action(Q(cmd::kRemindInAMonth))->isChecked());

  windows.dates.push_back(now);  // "Время точно ...": today is none of the three
  item(cmd::kRemindAtExactTime);
  EXPECT_TRUE(window->Action(Q(cmd::kRemindAtExactTime))->isChecked());
  EXPECT_EQ(windows.date_modes.back(), kDateExact);
}

TEST_F(MainWindowTest, ReminderChecksCountCalendarDays) {
  const TZIP note = Note(Root(), "Заметка");
  Start();
  window->SelectNote(note);
  Focus(Memo());
  struct Case {
    platform::TDateTime reminder;
    const char* checked;
  };
  const platform::TDateTime today = platform::date_of(now);
  const Case cases[] = {{0, cmd::kRemindNever},
                        {today + 1 + 0.01, cmd::kRemindTomorrow},
                        {today + 1 + 0.99, cmd::kRemindTomorrow},
                        {today + 7, cmd::kRemindInAWeek},
                        {today + 30.5, cmd::kRemindInAMonth},
                        {today + 0.9, cmd::kRemindAtExactTime},
                        {today + 2, cmd::kRemindAtExactTime}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checked);
    L().SetNoteReminder(c.reminder);
    window->UpdateActions();
    for (const char* item : {cmd::kRemindNever, cmd::kRemindTomorrow, cmd::kRemindInAWeek, cmd::kRemindInAMonth, cmd::kRemindAtExactTime}) {
      EXPECT_EQ(window->Action(Q(item))->isChecked(), std::string(item) == c.checked) << item;
    }
  }
}

TEST_F(MainWindowTest, FoldersAreCreatedWhereTheListIs) {
  const TZIP work = Folder(Root(), "Работа");
  Start();
  Focus(Memo());
  EXPECT_FALSE(Enabled(cmd::kCreateFolder));

  // In the store root, from the list.
  FocusListRow(work);
  windows.names.push_back(Q("Новая папка"));
  Trigger(cmd::kCreateFolder);
  EXPECT_EQ(windows.name_prompts.back().second, Q("Введите имя папки | <безымянная>"));
  const TZIP created = L().PlaceZIP();
  EXPECT_EQ(L().GetObjectName(created), W("Новая папка"));
  EXPECT_TRUE(SameZIP(L().GetParentFolder(created), L().GetRootFolder()));

  // Inside that folder: the list shows it now.
  FocusListRow(_NoZIP);
  windows.names.push_back(Q("Вложенная"));
  Trigger(cmd::kCreateFolder);
  EXPECT_TRUE(SameZIP(L().GetParentFolder(L().PlaceZIP()), created));

  // Not in the pocket or the virtual folders.
  window->ShowPlace(PocketZIP);
  FocusListRow(_NoZIP);
  dialogs.Expect("Неверная операция");
  Trigger(cmd::kCreateFolder);
  EXPECT_EQ(dialogs.shown.back().text, "Невозможно создать папку в выбранном месте.");

  // Cancelled name dialog: nothing made.
  window->ShowPlace(work);
  FocusListRow(_NoZIP);
  windows.names.push_back(std::nullopt);
  Trigger(cmd::kCreateFolder);
  EXPECT_EQ(L().GetFolderContents(work, kKindFolders)->Count(), 0);
}

TEST_F(MainWindowTest, RenameAndBuryRefuseTheFixedPlaces) {
  Folder(Root(), "Работа");
  Start();
  window->ShowPlace(TopZIP);
  FocusListRow(L().GetRootFolder());
  dialogs.Expect("Неверная операция");
  Trigger(cmd::kRenameFolder);
  EXPECT_EQ(dialogs.shown.back().text, "Данную папку переименовать невозможно.");
  dialogs.Expect("Неверная операция");
  Trigger(cmd::kBuryResurrect);
  EXPECT_EQ(dialogs.shown.back().text, "Данную папку удалить невозможно.");
  FocusListRow(PocketZIP);
  dialogs.Expect("Неверная операция");
  Trigger(cmd::kBuryResurrectFolder);
}

TEST_F(MainWindowTest, BuryingAskesUnlessAlwaysAndResurrectsWithoutAsking) {
  const TZIP a = Note(Root(), "А");
  const TZIP b = Note(Root(), "Б");
  Start();
  FocusListRow(a);
  windows.buries.push_back(kAnswerNo);
  Trigger(cmd::kBuryResurrect);
  EXPECT_TRUE(L().IsAlive(a));
  windows.buries.push_back(kAnswerAlways);
  Trigger(cmd::kBuryResurrect);
  EXPECT_FALSE(L().IsAlive(a));
  EXPECT_FALSE(L().Settings().NoteBuryConfirm);
  FocusListRow(b);
  Trigger(cmd::kBuryResurrect);  // no question any more
  EXPECT_FALSE(L().IsAlive(b));
  Trigger(cmd::kBuryResurrect);  // already buried: brought back
  EXPECT_TRUE(L().IsAlive(b));
}

TEST_F(MainWindowTest, NewNoteInTheStoreIsSavedIntoTheShownFolder) {
  const TZIP work = Folder(Root(), "Работа");
  Start();
  window->ShowPlace(work);
  Trigger(cmd::kNewNote);
  EXPECT_EQ(QApplication::focusWidget(), NameEdit());
  NameEdit()->setText(Q("План"));
  TypeText(Q("строка 1\nстрока 2"));
  Trigger(cmd::kSaveNote);
  const auto notes = L().GetFolderContents(work, kKindNotes);
  ASSERT_EQ(notes->Count(), 1);
  std::string text, name, topic, participants;
  L().GetNoteTexts(notes->GetZIPs()[0], text, name, topic, participants);
  EXPECT_EQ(name, W("План"));
  EXPECT_EQ(text, W("строка 1\r\nстрока 2"));
  EXPECT_EQ(window->ListFrame()->Model().RowOf(notes->GetZIPs()[0]), 1);  // after ".."

  // A continuation is refused in the reminder view and for a new note.
  window->SetViewMode(kReminderView);
  dialogs.Expect("Невозможно создать заметку");
  window->NewNote(false);
  settings.Options.MinimalDialogs = true;  // a quiet message
  window->NewNote(false);
}

// A command that fails unexpectedly names the failure in words the user can
// read, whether the exception says it in UTF-8 (most) or in code page 1251
// (the logic's open failures).
TEST_F(MainWindowTest, AnUnexpectedFailureOfACommandIsShownReadably) {
  Start();
  const struct {
    const char* name;
    std::function<void()> fail;
  } cases[] = {
      {"UTF-8", [] { throw std::runtime_error("Файл «Заметки.esf» недоступен"); }},
      {"1251", [] { throw ELogixOpenError(W("Файл «Заметки.esf» недоступен")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    windows.sorts.push_back([&c](std::uint8_t&, bool&, bool&) -> bool {
      c.fail();
      return false;
    });
    dialogs.Expect("Ошибка программы");
    Trigger(cmd::kSortSettings);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Файл «Заметки.esf» недоступен");
  }
}

// Texts of every script go into the four fields, are saved without a
// question, and come back exactly: in the editor after the save, from the
// base, and in the editor of a window opened anew.
TEST_F(MainWindowTest, TextsOfEveryScriptAreSavedAndShownExactly) {
  const TZIP note = Note(Root(), "Заметка");
  Start();
  window->SelectNote(note);
  const QString name = Q("Привет 👋 你好");
  const QString topic = Q("Қазақ тілі");
  const QString participants = Q("שלום, مرحبا, Ελληνικά");
  const QString text = Q("Crème brûlée\nՀայերեն ქართული\n日本語 👨‍👩‍👧 👋🏽");
  const auto fill = [&] {
    NameEdit()->setText(name);
    Child<QComboBox>("NoteTopicEdit")->setEditText(topic);
    Child<QLineEdit>("NoteParticipantsEdit")->setText(participants);
    TypeText(text);
  };
  const auto expect_shown = [&] {
    EXPECT_EQ(NameEdit()->text(), name);
    EXPECT_EQ(Child<QComboBox>("NoteTopicEdit")->currentText(), topic);
    EXPECT_EQ(Child<QLineEdit>("NoteParticipantsEdit")->text(), participants);
    EXPECT_EQ(Memo()->toPlainText(), text);
  };
  fill();
  Trigger(cmd::kSaveNote);  // no question about the characters
  expect_shown();
  std::string stored_text, stored_name, stored_topic, stored_participants;
  L().GetNoteTextsUtf8(note, stored_text, stored_name, stored_topic, stored_participants);
  EXPECT_EQ(stored_name, name.toStdString());
  EXPECT_EQ(stored_topic, topic.toStdString());
  EXPECT_EQ(stored_participants, participants.toStdString());
  EXPECT_EQ(stored_text, "Crème brûlée\r\nՀայերեն ქართული\r\n日本語 👨‍👩‍👧 👋🏽");

  window.reset();
  Start();
  window->SelectNote(note);
  expect_shown();
  // Shown as stored, the note has nothing to save; typing the same texts
  // again changes nothing either.
  dialogs.Expect("Сохранение заметки");
  Trigger(cmd::kSaveNote);
  EXPECT_EQ(dialogs.shown.back().text, "Заметка не изменялась, сохранять нечего.");
  fill();
  dialogs.Expect("Сохранение заметки");
  Trigger(cmd::kSaveNote);
  EXPECT_EQ(dialogs.shown.back().text, "Заметка не изменялась, сохранять нечего.");
  // One emoji for another keeps the 1251 rendering but is a change.
  NameEdit()->setText(Q("Привет 👍 你好"));
  Trigger(cmd::kSaveNote);
  EXPECT_EQ(L().GetObjectNameUtf8(note), "Привет 👍 你好");
}

TEST_F(MainWindowTest, ANoteThatCannotBeSavedKeepsTheWindowOpen) {
  Note(Root(), "Заметка");
  Start();
  window->SelectNote(NoteAt(0));
  TypeText(QString(70000, QChar('x')));
  windows.saves.push_back(kAnswerYes);
  dialogs.Expect("Заметка не сохранена");  // the logic: too long
  dialogs.Expect("Заметка не сохранена", TMsgAnswer::Yes);  // the window: stay
  EXPECT_FALSE(window->close());
  EXPECT_EQ(Memo()->toPlainText().size(), 70000);
  // Giving up the change lets it close, and the base is closed with it.
  windows.saves.push_back(kAnswerNo);
  EXPECT_TRUE(IsBaseInUse(base));
  EXPECT_TRUE(window->close());
  EXPECT_EQ(window->Logix(), nullptr);
  EXPECT_FALSE(IsBaseInUse(base));
}

// After a save the disk refused, every later save failed the same way until
// the program was restarted, and closing then lost the typed note. The
// text stays in the editor, closing offers to stay, and once the disk takes
// writes again the same window saves the note.
TEST_F(MainWindowTest, ASaveTheDiskRefusesKeepsTheTextAndClosingOffersToStay) {
  Note(Root(), "Заметка");
  platform::FaultFileSystem disk(platform::posix_file_system());
  prepare = [&](TvnForm& w) { w.BaseFiles = &disk; };
  Start();
  window->SelectNote(NoteAt(0));
  TypeText(Q("важный текст"));
  disk.FailWritesFrom(disk.writes() + 1, ENOSPC);
  dialogs.Expect("Изменения не сохранены");
  Trigger(cmd::kSaveNote);
  EXPECT_NE(dialogs.shown.back().text.find("на диске нет свободного места"), std::string::npos)
      << dialogs.shown.back().text;
  EXPECT_EQ(Memo()->toPlainText(), Q("важный текст"));

  // Closing tries once more and fails the same way: the user stays.
  windows.saves.push_back(kAnswerYes);
  dialogs.Expect("Изменения не сохранены");
  dialogs.Expect("Заметка не сохранена", TMsgAnswer::Yes);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(Memo()->toPlainText(), Q("важный текст"));

  // Space is freed: the same window saves the note.
  disk.FailWritesFrom(0);
  Trigger(cmd::kSaveNote);
  EXPECT_EQ(L().NoteText(), W("важный текст"));

  // A refused save that the user leaves: the window closes without it.
  TypeText(Q(" и еще"));
  disk.FailWritesFrom(disk.writes() + 1, ENOSPC);
  windows.saves.push_back(kAnswerYes);
  dialogs.Expect("Изменения не сохранены");
  dialogs.Expect("Заметка не сохранена", TMsgAnswer::No);
  EXPECT_TRUE(window->close());
  disk.FailWritesFrom(0);
  std::string text, name, topic, participants;
  Build().GetNoteTexts(Build().GetFolderContents(Root(), kKindNotes)->GetZIPs().at(0), text, name,
                       topic, participants);
  EXPECT_EQ(text, W("важный текст"));
}

TEST_F(MainWindowTest, AttachmentsAndDefaultsSayTheyComeLater) {
  settings.General.GUI_ReducedMode = false;
  Start();
  Focus(Memo());
  dialogs.Expect("Функция будет реализована позже");
  Trigger(cmd::kChangeAttachments);
  dialogs.Expect("No implementation");
  Trigger(cmd::kDefaultsSettings);
}

TEST_F(MainWindowTest, HelpPagesOpenOrSayWhyNot) {
  Start();
  qputenv("PELINOR_DATA_DIR", dir.path().toUtf8());
  dialogs.Expect("Отсутствуют файлы помощи");
  Trigger(cmd::kHlpGeneral);
  QDir(dir.path()).mkpath("help");
  QFile page(dir.path() + "/help/General Help.html");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  Trigger(cmd::kHlpGeneral);
  EXPECT_EQ(windows.opened.back(), dir.path() + "/help/General Help.html");
  EXPECT_TRUE(windows.help_pages.empty());
  // A desktop without an opener: the page shows in the program's own window.
  windows.open_result = false;
  Trigger(cmd::kHlpGeneral);
  EXPECT_EQ(windows.help_pages, std::vector<QString>{dir.path() + "/help/General Help.html"});
  // The web site needs the opener; the message says what is missing.
  dialogs.Expect("Ошибка вызова помощи");
  Trigger(cmd::kHlpOurSite);
  EXPECT_NE(dialogs.shown.back().text.find("веб-браузер"), std::string::npos);
  EXPECT_EQ(dialogs.shown.back().text.find("Internet Explorer"), std::string::npos);
  windows.open_result = true;
  Trigger(cmd::kHlpOurSite);  // the site needs no file
  EXPECT_EQ(windows.opened.back(), QString::fromStdString(WebSite()));
  qunsetenv("PELINOR_DATA_DIR");
}

}  // namespace
}  // namespace pelinor::testing
