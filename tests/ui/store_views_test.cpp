// The tree frame, the reminder and deletion-queue views and the pocket,
// driven through the main window's actions with scripted dialogs.
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include "main_window_fixture.h"
#include "ui/main_window/commands.h"
#include "ui/views/recycle_frame.h"
#include "ui/views/reminder_frame.h"
#include "ui/desktop/sys_tray.h"
#include "ui/views/tree_frame.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor::testing {
namespace {

class StoreViewsTest : public MainWindowTest {
 protected:
  // Gives a stored note a reminder or expiry that has come (a day ago).
  void Due(const TZIP& note, bool reminder, bool expiry) {
    TNoteProperties p = Build().GetNoteProperties(note);
    if (reminder) p.Reminder = platform::now() - 1;
    if (expiry) p.Expiry = platform::now() - 0.5;
    Build().SetNoteProperties(note, p);
  }
  TTreeModel& Tree() { return window->TreeFrame()->Model(); }
  // The captions of a node's children, opened as the user opens it.
  QStringList ChildTexts(const QModelIndex& node) {
    if (node.isValid()) window->TreeFrame()->Tree()->expand(node);
    QStringList texts;
    for (int row = 0; row < Tree().rowCount(node); ++row) {
      texts << Tree().data(Tree().index(row, 0, node), Qt::DisplayRole).toString();
    }
    return texts;
  }
  QModelIndex RootNode(int row) { return Tree().index(row, 0); }
  void Click(QAbstractButton* button) { button->click(); }
};

TEST_F(StoreViewsTest, TheTreeShowsFourRootsAndThePocketWithoutFolderContent) {
  const TZIP work = Folder(Root(), "Работа");
  Folder(work, "Планы");
  Note(work, "Отчет");
  Note(Root(), "Список");
  Start();
  L().AddToPocket(work);
  Trigger(cmd::kActivateTree);
  EXPECT_EQ(window->ActiveFrame(), static_cast<QWidget*>(window->TreeFrame()));
  EXPECT_EQ(ChildTexts({}), (QStringList{Q("Напоминания"), Q("Хранилище заметок"), Q("Карман"),
                                        Q("Очередь удаления")}));
  EXPECT_EQ(ChildTexts(RootNode(1)), (QStringList{Q("Работа"), Q("Список")}));
  const QModelIndex store_work = Tree().index(0, 0, RootNode(1));
  EXPECT_EQ(ChildTexts(store_work), (QStringList{Q("Планы"), Q("Отчет")}));
  // The folder in the pocket is there, its content is not.
  EXPECT_EQ(ChildTexts(RootNode(2)), QStringList{Q("Работа")});
  EXPECT_FALSE(Tree().hasChildren(Tree().index(0, 0, RootNode(2))));
  EXPECT_EQ(ChildTexts(Tree().index(0, 0, RootNode(2))), QStringList{});
  EXPECT_EQ(ChildTexts(RootNode(0)), QStringList{});
}

// A new sort order keeps the tree as it was left: open folders stay open
// and the selection stays, their children take the new order at once, and
// a closed folder's children take it when it is opened.
TEST_F(StoreViewsTest, SortingAgainKeepsTheTreeOpenAndSortsInPlace) {
  settings.General.SortBy = kSortNameTopic;
  const TZIP a = Folder(Root(), "А папка");
  const TZIP b = Folder(Root(), "Б папка");
  for (const TZIP& folder : {a, b}) {
    Note(folder, "1 первая", 1);
    Note(folder, "2 вторая", 4);
    Note(folder, "3 третья", 2);
  }
  Start();
  Trigger(cmd::kActivateTree);
  QTreeView* view = window->TreeFrame()->Tree();
  QAbstractItemModelTester tester(&Tree(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  const QModelIndex folder_b = Tree().NodesOf(b).front();
  view->expand(folder_b);
  const QModelIndex selected = Tree().index(1, 0, folder_b);
  view->setCurrentIndex(selected);
  ASSERT_EQ(ChildTexts(folder_b), (QStringList{Q("1 первая"), Q("2 вторая"), Q("3 третья")}));

  windows.sorts.push_back([](std::uint8_t& sort_by, bool&, bool&) {
    sort_by = kSortCategoryName;
    return true;
  });
  Trigger(cmd::kSortSettings);
  EXPECT_TRUE(view->isExpanded(RootNode(1)));
  EXPECT_TRUE(view->isExpanded(Tree().NodesOf(b).front()));
  // By category, the most important first.
  EXPECT_EQ(ChildTexts(Tree().NodesOf(b).front()),
            (QStringList{Q("2 вторая"), Q("3 третья"), Q("1 первая")}));
  EXPECT_EQ(view->currentIndex().data().toString(), Q("2 вторая"));  // the same node
  // The closed folder takes the new order when it is opened.
  const QModelIndex folder_a = Tree().NodesOf(a).front();
  view->expand(folder_a);
  EXPECT_EQ(ChildTexts(folder_a), (QStringList{Q("2 вторая"), Q("3 третья"), Q("1 первая")}));
}

// The tree reads a folder's children when it is opened. One not read yet
// still follows the changes of its content (whether it has children is
// asked again) and, opened, shows what the base holds.
TEST_F(StoreViewsTest, AFolderNotReadYetFollowsChangesAndShowsTheBaseWhenOpened) {
  settings.General.SortBy = kSortNameTopic;
  const TZIP work = Folder(Root(), "Работа");
  const TZIP one = Folder(work, "Одна");
  const TZIP empty = Folder(work, "Пустая");
  const TZIP note = Note(one, "Заметка");
  Start();
  Trigger(cmd::kActivateTree);
  EXPECT_TRUE(Tree().NodesOf(one).empty());  // below the store, nothing read
  ASSERT_EQ(ChildTexts(Tree().NodesOf(work).front()), (QStringList{Q("Одна"), Q("Пустая")}));
  const auto node = [&](const TZIP& z) { return Tree().NodesOf(z).front(); };
  EXPECT_TRUE(Tree().hasChildren(node(one)));
  EXPECT_FALSE(Tree().hasChildren(node(empty)));

  L().AddToPocket(note);
  L().InsertPocketInto(empty);
  EXPECT_FALSE(Tree().Fetched(node(one)));
  EXPECT_FALSE(Tree().hasChildren(node(one)));
  EXPECT_TRUE(Tree().hasChildren(node(empty)));

  L().BuryObject(note);  // deleted ones are not shown
  EXPECT_FALSE(Tree().hasChildren(node(empty)));
  L().ResurrectObject(note);
  EXPECT_TRUE(Tree().hasChildren(node(empty)));
  EXPECT_EQ(ChildTexts(node(empty)), QStringList{Q("Заметка")});
  EXPECT_EQ(ChildTexts(node(one)), QStringList{});
}

// Selecting a node the tree has not read (the current place at the scan,
// a note deep in folders, a note below the pocket) reads and opens the
// folders down to it.
TEST_F(StoreViewsTest, SelectingANodeNotReadYetOpensThePathToIt) {
  const TZIP a = Folder(Root(), "А");
  const TZIP b = Folder(a, "Б");
  const TZIP deep = Note(b, "Глубоко");
  Start();
  window->ShowPlace(b);
  Trigger(cmd::kActivateTree);
  TVNTreeFrame& frame = *window->TreeFrame();
  EXPECT_TRUE(SameZIP(frame.SelectedZIP(), b));
  EXPECT_TRUE(frame.Tree()->isExpanded(Tree().NodesOf(a).front()));

  window->ShowPlace(L().GetRootFolder());
  window->ScanTree();
  ASSERT_TRUE(Tree().NodesOf(deep).empty());
  frame.SelectZIP(deep);
  EXPECT_TRUE(SameZIP(frame.SelectedZIP(), deep));
  EXPECT_TRUE(SameZIP(frame.SelectedParentZIP(), b));
  for (const TZIP& folder : {a, b}) EXPECT_TRUE(frame.Tree()->isExpanded(Tree().NodesOf(folder).front()));

  L().AddToPocket(deep);
  frame.SelectZIP(deep, PocketZIP);
  EXPECT_TRUE(SameZIP(frame.SelectedZIP(), deep));
  EXPECT_TRUE(SameZIP(frame.SelectedParentZIP(), PocketZIP));
}

// The keys that open folders open ones not read yet: Right one level,
// "*" every level below.
TEST_F(StoreViewsTest, TheKeysOpenFoldersNotReadYet) {
  const TZIP a = Folder(Root(), "А");
  const TZIP b = Folder(a, "Б");
  const TZIP v = Folder(b, "В");
  Note(v, "Глубоко");
  Start();
  const struct {
    Qt::Key key;
    std::vector<TZIP> opened;
  } cases[] = {{Qt::Key_Right, {a}}, {Qt::Key_Asterisk, {a, b, v}}};
  for (const auto& c : cases) {
    window->ScanTree();
    TVNTreeFrame& frame = *window->TreeFrame();
    frame.SelectZIP(a);
    QTest::keyClick(frame.Tree(), c.key);
    for (const TZIP& folder : c.opened) {
      ASSERT_FALSE(Tree().NodesOf(folder).empty()) << c.key;
      const QModelIndex node = Tree().NodesOf(folder).front();
      EXPECT_TRUE(frame.Tree()->isExpanded(node)) << c.key;
      EXPECT_EQ(Tree().rowCount(node), 1) << c.key;
    }
  }
}

// A folder whose notes are all deleted shows nothing; when deleted ones are
// shown again it shows them, opened or not.
TEST_F(StoreViewsTest, AFolderOfDeletedNotesShowsThemWhenDeletedOnesAreShown) {
  for (const bool opened : {true, false}) {
    SCOPED_TRACE(opened);
    settings.General.ShowBuried = false;
    const TZIP work = Folder(Root(), opened ? "Открытая" : "Закрытая");
    Build().BuryObject(Note(work, "Удаленная"));
    Start();
    Trigger(cmd::kActivateTree);
    QTreeView* view = window->TreeFrame()->Tree();
    const auto node = [&] { return Tree().NodesOf(work).front(); };
    view->expand(node());
    ASSERT_EQ(Tree().rowCount(node()), 0);
    if (!opened) view->collapse(node());

    windows.sorts.push_back([](std::uint8_t&, bool&, bool& show_buried) {
      show_buried = true;
      return true;
    });
    Trigger(cmd::kSortSettings);
    EXPECT_TRUE(Tree().hasChildren(node()));
    EXPECT_EQ(ChildTexts(node()), QStringList{Q("Удаленная")});
    window.reset();
  }
}

TEST_F(StoreViewsTest, BuryingUpdatesTheTreeNodeByNode) {
  const TZIP a = Note(Root(), "А");
  Note(Root(), "Б");
  Start();
  Trigger(cmd::kActivateTree);
  window->TreeFrame()->SelectZIP(a);
  Focus(window->TreeFrame()->Tree());
  windows.buries.push_back(kAnswerYes);
  Trigger(cmd::kBuryResurrect);
  EXPECT_EQ(ChildTexts(RootNode(1)), QStringList{Q("Б")});  // gone: deleted ones are not shown

  settings.General.ShowBuried = true;
  window->TreeFrame()->FollowPlace(L().GetRootFolder());
  EXPECT_EQ(ChildTexts(RootNode(1)), (QStringList{Q("Б"), Q("А")}));  // deleted ones last
  window->TreeFrame()->SelectZIP(a);
  Focus(window->TreeFrame()->Tree());
  Trigger(cmd::kBuryResurrect);  // brought back, no question
  EXPECT_TRUE(L().IsAlive(a));
  EXPECT_EQ(ChildTexts(RootNode(1)), (QStringList{Q("Б"), Q("А")}));  // redrawn in place
}

TEST_F(StoreViewsTest, ANewNoteAppearsInTheTreeWhenSaved) {
  const TZIP work = Folder(Root(), "Работа");
  Start();
  Trigger(cmd::kActivateTree);
  window->ShowPlace(work);
  const QModelIndex folder = Tree().index(0, 0, RootNode(1));
  ASSERT_EQ(ChildTexts(folder), QStringList{});  // opened
  Trigger(cmd::kNewNote);
  NameEdit()->setText(Q("Новая"));
  Trigger(cmd::kSaveNote);
  EXPECT_EQ(ChildTexts(folder), QStringList{Q("Новая")});
}

TEST_F(StoreViewsTest, StartupWalksTheRemindersThenOffersTheQueueThenReturnsToTheStore) {
  const TZIP first = Note(Root(), "Первая");
  const TZIP second = Note(Root(), "Вторая");
  const TZIP old = Note(Root(), "Старая");
  Due(first, true, false);
  Due(second, true, false);
  Due(old, false, true);
  dialogs.Expect("Напоминания", TMsgAnswer::Yes);
  Start();
  EXPECT_NE(dialogs.shown.back().text.find("В базе обнаружено 2 заметок, у которых"),
            std::string::npos);
  EXPECT_EQ(window->ViewMode(), kReminderView);
  EXPECT_EQ(window->ActiveFrame(), static_cast<QWidget*>(window->ReminderFrame()));
  Trigger(cmd::kNextNote);  // to the second reminder
  EXPECT_EQ(Text("StatusPosition"), Q("2 из 2"));
  dialogs.Expect("Очередь на удаление", TMsgAnswer::Yes);
  Trigger(cmd::kNextNote);  // past the last: the queue is offered
  EXPECT_EQ(window->ViewMode(), kRecycleView);
  EXPECT_TRUE(SameZIP(L().NoteZIP(), old));
  Trigger(cmd::kNextNote);  // past the last of the queue: the store
  EXPECT_EQ(window->ViewMode(), kStoreView);
  EXPECT_EQ(window->ActiveFrame(), static_cast<QWidget*>(window->ListFrame()));
}

TEST_F(StoreViewsTest, ForEverClearsTheReminderAndTheExpiry) {
  const TZIP a = Note(Root(), "А");
  Due(a, true, true);
  dialogs.Expect("Напоминания", TMsgAnswer::Yes);
  Start();
  window->ReminderFrame()->findChild<QRadioButton*>("RemindRadio4")->click();
  dialogs.Expect("Очередь на удаление", TMsgAnswer::Yes);
  Click(window->ReminderFrame()->ReminderYesBtn);
  EXPECT_DOUBLE_EQ(L().GetNoteProperties(a).Reminder, 0);
  ASSERT_EQ(window->ViewMode(), kRecycleView);
  window->RecycleFrame()->findChild<QRadioButton*>("RecycleRadio4")->click();
  Click(window->RecycleFrame()->RecycleYesBtn);
  EXPECT_DOUBLE_EQ(L().GetNoteProperties(a).Expiry, 0);
  EXPECT_EQ(window->ViewMode(), kStoreView);
}

TEST_F(StoreViewsTest, YesForAllPostponesEveryReminderAndEndsInTheStore) {
  const TZIP a = Note(Root(), "А");
  const TZIP b = Note(Root(), "Б");
  Due(a, true, false);
  Due(b, true, false);
  dialogs.Expect("Напоминания", TMsgAnswer::Yes);
  Start();
  Click(window->ReminderFrame()->ReminderYesAllBtn);  // a week, the default
  EXPECT_EQ(window->ViewMode(), kStoreView);
  for (const TZIP& z : {a, b}) EXPECT_DOUBLE_EQ(L().GetNoteProperties(z).Reminder, now + 7);
  EXPECT_EQ(windows.progress.back(), Q("по изменению параметров заметок"));
}

// Notes whose expiry comes before the new reminder cannot be postponed:
// "for all" asks once whether to skip them or stop, and says at the end how
// many it left and why; the skipped ones stay due.
TEST_F(StoreViewsTest, YesForAllAsksOnceAboutNotesItCannotPostpone) {
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip them" : "stop");
    window.reset();
    base = (dir.path() + (skip ? "/skip.esf" : "/stop.esf")).toStdString();
    std::vector<TZIP> notes;
    for (const char* name : {"А", "Б", "В", "Г", "Д"}) notes.push_back(Note(Root(), name));
    for (std::size_t i = 0; i < notes.size(); ++i) {
      TNoteProperties p = Build().GetNoteProperties(notes[i]);
      p.Reminder = platform::now() - 1;
      if (i != 1) p.Expiry = platform::now() + 2;  // earlier than a week ahead
      Build().SetNoteProperties(notes[i], p);
    }
    dialogs.Expect("Напоминания", TMsgAnswer::Yes);
    Start();
    ASSERT_EQ(L().ReminderList().Count(), 5);
    dialogs.Expect("Неверное время напоминания", skip ? TMsgAnswer::Yes : TMsgAnswer::No);
    if (skip) dialogs.Expect("Заметки оставлены без изменений");
    Click(window->ReminderFrame()->ReminderYesAllBtn);  // a week
    if (skip) {
      EXPECT_EQ(window->ViewMode(), kStoreView);
      EXPECT_NE(dialogs.shown.back().text.find("Оставлено без изменений заметок: 4"),
                std::string::npos)
          << dialogs.shown.back().text;
      EXPECT_EQ(L().ReminderList().Count(), 4);  // still due
      EXPECT_DOUBLE_EQ(L().GetNoteProperties(notes[1]).Reminder, now + 7);
    } else {
      // Stopped at the first such note, in the view.
      EXPECT_EQ(window->ViewMode(), kReminderView);
      EXPECT_GE(L().ReminderList().Count(), 4);
      EXPECT_EQ(windows.progress_depth, 0);
    }
  }
}

TEST_F(StoreViewsTest, LeavingTheQueueBuriesWhatIsLeftOnlyWhenAsked) {
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    window.reset();
    const TZIP a = Note(Root(), automatic ? "А2" : "А");
    const TZIP b = Note(Root(), automatic ? "Б2" : "Б");
    Due(a, false, true);
    Due(b, false, true);
    settings.General.RecycleNoConfirm = automatic;
    dialogs.Expect("Очередь на удаление", TMsgAnswer::Yes);
    Start();
    ASSERT_EQ(window->ViewMode(), kRecycleView);
    Trigger(cmd::kActivateList);  // leave after looking at one note
    EXPECT_EQ(window->ViewMode(), kStoreView);
    EXPECT_EQ(L().IsAlive(a), !automatic);
    EXPECT_EQ(L().IsAlive(b), !automatic);
  }
}

TEST_F(StoreViewsTest, DeleteAllBuriesTheQueueAndLooksFindNothingLeft) {
  const TZIP a = Note(Root(), "А");
  const TZIP b = Note(Root(), "Б");
  Due(a, false, true);
  Due(b, false, true);
  dialogs.Expect("Очередь на удаление", TMsgAnswer::Yes);
  Start();
  Click(window->RecycleFrame()->RecycleDelAllBtn);
  EXPECT_FALSE(L().IsAlive(a));
  EXPECT_FALSE(L().IsAlive(b));
  EXPECT_EQ(window->ViewMode(), kStoreView);
  dialogs.Expect("Очередь удаления пуста");
  Trigger(cmd::kLookRecycle);
  dialogs.Expect("Список напоминаний пуст");
  Trigger(cmd::kLookReminders);
}

TEST_F(StoreViewsTest, PocketInsertIntoItsOwnSubfolderIsRefusedWithNothingMoved) {
  const TZIP work = Folder(Root(), "Работа");
  const TZIP inner = Folder(work, "Планы");
  const TZIP note = Note(Root(), "Отчет");
  Start();
  L().AddToPocket(work);
  L().AddToPocket(note);
  window->ShowPlace(inner);
  FocusListRow(_NoZIP);
  dialogs.Expect("Содержимое кармана не может быть вставлено");
  Trigger(cmd::kInsertFromPocket);
  EXPECT_TRUE(SameZIP(L().GetParentFolder(note), L().GetRootFolder()));
  EXPECT_TRUE(SameZIP(L().GetParentFolder(work), L().GetRootFolder()));
}

TEST_F(StoreViewsTest, PocketInsertMovesAndClearsSilentlyWithMinimalDialogs) {
  const TZIP target = Folder(Root(), "Архив");
  const TZIP note = Note(Root(), "Отчет");
  settings.Options.MinimalDialogs = true;
  Start();
  FocusListRow(note);
  Trigger(cmd::kAddToPocket);
  dialogs.Expect("Неверная операция");  // the same note again
  Trigger(cmd::kAddToPocket);
  EXPECT_EQ(L().Pocket().Count(), 1);
  window->ShowPlace(target);
  FocusListRow(_NoZIP);
  Trigger(cmd::kInsertFromPocket);
  EXPECT_TRUE(SameZIP(L().GetParentFolder(note), target));
  EXPECT_EQ(L().Pocket().Count(), 0);
}

TEST_F(StoreViewsTest, SizeWarningsOnlyForABigBaseThatScansSlowly) {
  for (int i = 0; i < 460; ++i) Note(Root(), ("Заметка " + std::to_string(i)).c_str());
  Start();
  qint64 clock = 0;
  qint64 step = 0;  // how long the scan seems to take
  window->Ticks = [&] { return clock += step; };
  struct Case {
    qint64 scan_ms;
    bool minimal;
    const char* expected;  // nullptr: no message
  };
  const Case cases[] = {{500, false, nullptr},
                        {1500, true, nullptr},
                        {1500, false, "Обновите программу"},
                        {5000, false, nullptr}};  // once per run
  TvnForm::ResetSizeWarning();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scan_ms);
    step = c.scan_ms;
    settings.Options.MinimalDialogs = c.minimal;
    if (c.expected) dialogs.Expect(c.expected);
    window->ScanTree();
    dialogs.VerifyDone();
  }
  TvnForm::ResetSizeWarning();
}

TEST_F(StoreViewsTest, TheHugeBaseWarningComesEvenWithMinimalDialogs) {
  for (int i = 0; i < 910; ++i) Note(Root(), ("Заметка " + std::to_string(i)).c_str());
  Start();
  qint64 clock = 0;
  window->Ticks = [&] { return clock += 2500; };
  settings.Options.MinimalDialogs = true;
  TvnForm::ResetSizeWarning();
  dialogs.Expect("Обновите программу !");
  window->ScanTree();
  TvnForm::ResetSizeWarning();
}

}  // namespace
}  // namespace pelinor::testing

namespace pelinor::testing {
namespace {

TEST_F(StoreViewsTest, SearchResultsGoIntoThePocketOnceInTheFoundOrder) {
  const TZIP work = Folder(Root(), "Работа");
  const TZIP a = Note(work, "А");
  const TZIP b = Note(work, "Б");
  const TZIP c = Note(Root(), "В");
  Start();
  L().AddToPocket(c);
  L().AddToPocket(a);
  windows.selections.push_back(std::vector<TZIP>{b, a});
  dialogs.Expect("Обнаружено заметок: 2", TMsgAnswer::No);  // keep the other content
  Trigger(cmd::kChooseSelection);
  TZIPList pocket;
  pocket.AddList(&L().Pocket());
  ASSERT_EQ(pocket.Count(), 3);
  EXPECT_TRUE(SameZIP(pocket.GetZIPs()[0], c));
  EXPECT_TRUE(SameZIP(pocket.GetZIPs()[1], b));
  EXPECT_TRUE(SameZIP(pocket.GetZIPs()[2], a));
  EXPECT_TRUE(SameZIP(L().PlaceZIP(), PocketZIP));
  EXPECT_EQ(windows.progress.back(), Q("по поиску заметок"));
}

// Found notes marked deleted are not listed while deleted notes are
// hidden; the count the user is given says how many are listed.
TEST_F(StoreViewsTest, FoundNotesThatAreHiddenAreCountedApart) {
  const TZIP a = Note(Root(), "А");
  const TZIP b = Note(Root(), "Б");
  const TZIP gone = Note(Root(), "В");
  Build().BuryObject(gone);
  settings.General.ShowBuried = false;
  Start();
  L().AddToPocket(a);
  windows.selections.push_back(std::vector<TZIP>{a, b, gone});
  dialogs.Expect("Обнаружено заметок: 3", TMsgAnswer::Yes);
  dialogs.Expect("Поиск завершен");
  Trigger(cmd::kChooseSelection);
  EXPECT_EQ(L().NoteList().Count(), 2);
  EXPECT_NE(dialogs.shown.back().text.find("Обнаружено заметок: 3, в списке показано: 2."),
            std::string::npos)
      << dialogs.shown.back().text;
  EXPECT_NE(dialogs.shown.back().text.find("Показывать удаленные заметки"), std::string::npos);

  // With deleted notes shown nothing more is said.
  settings.General.ShowBuried = true;
  windows.selections.push_back(std::vector<TZIP>{a, b, gone});
  dialogs.Expect("Обнаружено заметок: 3", TMsgAnswer::Yes);
  Trigger(cmd::kChooseSelection);
  EXPECT_EQ(L().NoteList().Count(), 3);
}

TEST_F(StoreViewsTest, OneFoundNoteOpensInItsFolderWhateverTheAnswer) {
  const TZIP work = Folder(Root(), "Работа");
  const TZIP a = Note(work, "А");
  Start();
  windows.selections.push_back(std::vector<TZIP>{a});
  dialogs.Expect("Поиск завершен", TMsgAnswer::No);
  Trigger(cmd::kChooseSelection);
  EXPECT_TRUE(SameZIP(L().PlaceZIP(), work));
  EXPECT_TRUE(SameZIP(L().NoteZIP(), a));
  EXPECT_EQ(L().Pocket().Count(), 0);
  windows.selections.push_back(std::vector<TZIP>{});
  dialogs.Expect("Поиск завершен");  // nothing found
  Trigger(cmd::kChooseSelection);
  windows.selections.push_back(std::nullopt);  // cancelled: nothing happens
  Trigger(cmd::kChooseSelection);
}

}  // namespace
}  // namespace pelinor::testing

namespace pelinor::testing {
namespace {

// A reminder set ahead comes due while the window is open: announced once,
// the status bar and caption say so until the reminder view is opened; a
// click on the tray message opens that view.
TEST_F(StoreViewsTest, AReminderComingDueIsAnnouncedOnceUntilLookedAt) {
  // Tomorrow at noon: not offered at opening.
  const platform::TDateTime noon = platform::date_of(platform::now()) + 1.5;
  const TZIP a = Note(Root(), "Позвонить");
  TNoteProperties p = Build().GetNoteProperties(a);
  p.Reminder = noon;
  Build().SetNoteProperties(a, p);
  Start();
  auto* status = window->findChild<QLabel*>("StatusReminders");
  window->AnnounceRemindersComingDue();
  EXPECT_TRUE(status->isHidden());

  window->Now = [noon] { return noon + 1.0 / 24; };
  window->AnnounceRemindersComingDue();
  EXPECT_FALSE(status->isHidden());
  EXPECT_EQ(status->text(), RemindersWaitingText(1));
  EXPECT_TRUE(window->windowTitle().endsWith(RemindersWaitingText(1)));
  EXPECT_GE(L().ReminderList().IndexOf(a), 0);
  window->AnnounceRemindersComingDue();  // once only
  EXPECT_EQ(status->text(), RemindersWaitingText(1));

  emit window->Tray()->MessageClicked();
  EXPECT_EQ(window->ViewMode(), kReminderView);
  EXPECT_TRUE(status->isHidden());
  EXPECT_FALSE(window->windowTitle().contains(RemindersWaitingText(1)));
}

}  // namespace
}  // namespace pelinor::testing
