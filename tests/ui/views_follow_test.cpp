// The list and tree frames following the logic's change reports through a
// sequence of commands, with Qt's checker of item models watching both
// models: a note added to the shown folder is one inserted row, a rename
// or a burial changes rows in place, a move, a new sort order and another
// base keep both models consistent.
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "main_window_fixture.h"
#include "ui/dialogs/window_dialogs.h"
#include "ui/main_window/commands.h"
#include "ui/views/tree_frame.h"

namespace pelinor::testing {
namespace {

// Every complaint of the model checker fails the running test.
void FailOnModelComplaint(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (context.category != nullptr && std::string_view(context.category) == "qt.modeltest") {
    ADD_FAILURE() << message.toStdString();
  }
}

class ViewsFollowTest : public MainWindowTest {
 protected:
  void TearDown() override {
    list_tester.reset();
    tree_tester.reset();
    qInstallMessageHandler(previous_handler);
    MainWindowTest::TearDown();
  }
  // Starts the window with the tree scanned and folder shown in the list,
  // both models under the checker.
  void StartChecked(const TZIP& folder) {
    Start();
    Trigger(cmd::kActivateTree);
    Trigger(cmd::kActivateList);
    window->ShowPlace(folder);
    previous_handler = qInstallMessageHandler(FailOnModelComplaint);
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    list_tester = std::make_unique<QAbstractItemModelTester>(&ListModel(), Mode::Warning);
    tree_tester = std::make_unique<QAbstractItemModelTester>(&Tree(), Mode::Warning);
  }
  TListModel& ListModel() { return window->ListFrame()->Model(); }
  TTreeModel& Tree() { return window->TreeFrame()->Model(); }
  // The captions of a tree node's children.
  QStringList ChildTexts(const TZIP& z) {
    const QModelIndex node = Tree().NodesOf(z).front();
    QStringList texts;
    for (int row = 0; row < Tree().rowCount(node); ++row) {
      texts << Tree().data(Tree().index(row, 0, node), Qt::DisplayRole).toString();
    }
    return texts;
  }
  QStringList ListNames() {
    QStringList names;
    for (int row = 0; row < ListModel().rowCount(); ++row) {
      names << ListModel().data(ListModel().index(row, TListModel::kNameColumn), Qt::DisplayRole)
                   .toString();
    }
    return names;
  }

  // Every node of the tree in pre-order, indented by its depth, each
  // opened as a user opens it to see what lies below.
  std::vector<std::string> Dump() {
    std::vector<std::string> lines;
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
      if (parent.isValid()) window->TreeFrame()->Tree()->expand(parent);
      for (int row = 0; row < Tree().rowCount(parent); ++row) {
        const QModelIndex node = Tree().index(row, 0, parent);
        lines.push_back(std::string(static_cast<std::size_t>(depth), ' ') +
                        Tree().data(node, Qt::DisplayRole).toString().toStdString());
        walk(node, depth + 1);
      }
    };
    walk({}, 0);
    return lines;
  }

  std::unique_ptr<QAbstractItemModelTester> list_tester, tree_tester;
  QtMessageHandler previous_handler = nullptr;
};

// Names, topics and participants that 1251 cannot hold show exactly in the
// list and the tree; a folder made and renamed through the window keeps its
// exact name, and the location line shows it.
TEST_F(ViewsFollowTest, TextsOfEveryScriptShowExactly) {
  settings.General.SortBy = kSortNameTopic;
  const TZIP work = Folder(Root(), "Работа");
  TGUILogix& b = Build();
  auto list = b.GetFolderContents(work, kKindNotes);
  b.SetNoteList(*list, work);
  b.NewNote(_NoZIP);
  b.SetNoteNameUtf8("Привет 👋 你好");
  b.SetNoteTopicUtf8("Қазақ тілі");
  b.SetNoteParticipantsUtf8("שלום, مرحبا");
  ASSERT_TRUE(b.SaveNote());
  const TZIP note = b.NoteZIP();
  StartChecked(work);
  const auto column = [&](int row, int column) {
    return ListModel().data(ListModel().index(row, column), Qt::DisplayRole).toString();
  };
  EXPECT_EQ(ListNames(), (QStringList{Q(".."), Q("Привет 👋 你好")}));
  EXPECT_EQ(column(1, TListModel::kTopicColumn), Q("Қазақ тілі"));
  EXPECT_EQ(column(1, TListModel::kParticipantsColumn), Q("שלום, مرحبا"));
  EXPECT_EQ(ChildTexts(work), QStringList{Q("Привет 👋 你好")});

  FocusListRow(_NoZIP);
  windows.names.push_back(Q("Ελληνικά 日本語"));
  Trigger(cmd::kCreateFolder);
  const TZIP made = L().PlaceZIP();
  EXPECT_EQ(L().GetObjectNameUtf8(made), "Ελληνικά 日本語");
  EXPECT_EQ(Text("StatusLocation"), Q("Местонахождение: Работа\\Ελληνικά 日本語"));
  window->ShowPlace(work);
  FocusListRow(made);
  windows.names.push_back(Q("Հայերեն ქართული 👨‍👩‍👧"));
  Trigger(cmd::kRenameFolder);
  EXPECT_EQ(windows.name_prompts.back().second, Q("Введите имя папки | Ελληνικά 日本語"));
  EXPECT_EQ(ListNames().at(1), Q("Հայերեն ქართული 👨‍👩‍👧"));
  EXPECT_EQ(ChildTexts(work).front(), Q("Հայերեն ქართული 👨‍👩‍👧"));
  EXPECT_EQ(L().GetObjectNameUtf8(made), "Հայերեն ქართული 👨‍👩‍👧");

  // The edited note answers from the buffer, exactly too.
  window->SelectNote(note);
  NameEdit()->setText(Q("Crème brûlée 👋🏽"));
  Trigger(cmd::kSaveNote);
  EXPECT_EQ(ListNames().at(2), Q("Crème brûlée 👋🏽"));
}

TEST_F(ViewsFollowTest, CommandsChangeRowsInPlace) {
  settings.General.SortBy = kSortNameTopic;
  const TZIP work = Folder(Root(), "Работа");
  const TZIP plans = Folder(work, "Планы");
  const TZIP first = Note(work, "1 первая");
  Note(work, "2 вторая");
  Note(work, "3 третья");
  StartChecked(work);
  ASSERT_EQ(ListNames(), (QStringList{Q(".."), Q("Планы"), Q("1 первая"), Q("2 вторая"),
                                      Q("3 третья")}));
  QSignalSpy resets(&ListModel(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&ListModel(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&ListModel(), &QAbstractItemModel::rowsRemoved);

  // A new note after the first: one row, right after the first's.
  FocusListRow(first);
  window->SelectNote(first);
  Trigger(cmd::kNewNote);
  NameEdit()->setText(Q("4 новая"));
  Trigger(cmd::kSaveNote);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.front().at(1).toInt(), inserted.front().at(2).toInt());  // one row
  EXPECT_EQ(ListNames(), (QStringList{Q(".."), Q("Планы"), Q("1 первая"), Q("4 новая"),
                                      Q("2 вторая"), Q("3 третья")}));
  EXPECT_EQ(ChildTexts(work), (QStringList{Q("Планы"), Q("1 первая"), Q("2 вторая"),
                                           Q("3 третья"), Q("4 новая")}));

  // A folder renamed: its row and node read again.
  FocusListRow(plans);
  windows.names.push_back(Q("Замыслы"));
  Trigger(cmd::kRenameFolder);
  EXPECT_EQ(ListNames().at(1), Q("Замыслы"));
  EXPECT_EQ(ChildTexts(work).front(), Q("Замыслы"));

  // A note buried: its row stays, restyled; the tree no longer shows it.
  const TZIP second = NoteAt(2);
  FocusListRow(second);
  windows.buries.push_back(kAnswerYes);
  Trigger(cmd::kBuryResurrect);
  EXPECT_FALSE(L().IsAlive(second));
  EXPECT_EQ(ListModel().rowCount(), 6);
  EXPECT_EQ(ChildTexts(work), (QStringList{Q("Замыслы"), Q("1 первая"), Q("3 третья"),
                                           Q("4 новая")}));
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(removed.count(), 0);

  // Moved through the pocket into the sub-folder: the tree follows.
  L().AddToPocket(first);
  L().InsertPocketInto(plans);
  EXPECT_EQ(ChildTexts(plans), QStringList{Q("1 первая")});
  EXPECT_EQ(ChildTexts(work), (QStringList{Q("Замыслы"), Q("3 третья"), Q("4 новая")}));

  // Another sort order, then another base.
  windows.sorts.push_back([](std::uint8_t& sort_by, bool& descending, bool&) {
    sort_by = kSortNameTopic;
    descending = true;
    return true;
  });
  Trigger(cmd::kSortSettings);
  EXPECT_EQ(ListNames(), (QStringList{Q(".."), Q("Замыслы"), Q("4 новая"), Q("3 третья")}));
  ASSERT_TRUE(window->OpenBase((dir.path() + "/other.esf").toStdString(), true));
  EXPECT_EQ(ListModel().rowCount(), 0);
  EXPECT_EQ(Tree().rowCount(), 0);
  Trigger(cmd::kActivateTree);
  EXPECT_EQ(Tree().rowCount(), 4);
}

// Changes made while the list is shown reach the hidden tree node by node
// or when it is shown again; either way it then shows what a new scan of
// the base shows.
TEST_F(ViewsFollowTest, TheTreeShownAgainEqualsAFreshScan) {
  settings.General.SortBy = kSortNameTopic;
  const TZIP work = Folder(Root(), "Работа");
  const TZIP plans = Folder(work, "Планы");
  Folder(plans, "Старые");
  const TZIP first = Note(work, "1 первая");
  const TZIP second = Note(work, "2 вторая");
  const TZIP third = Note(plans, "3 третья");
  Note(Root(), "4 в корне");
  StartChecked(work);
  const auto sort = [this](std::uint8_t by, bool descending, bool show_buried) {
    windows.sorts.push_back([=](std::uint8_t& sort_by, bool& down, bool& buried) {
      sort_by = by;
      down = descending;
      buried = show_buried;
      return true;
    });
    Trigger(cmd::kSortSettings);
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a note buried", [&] {
         FocusListRow(second);
         windows.buries.push_back(kAnswerYes);
         Trigger(cmd::kBuryResurrect);
       }},
      {"notes taken into the pocket", [&] {
         L().AddToPocket(first);
         L().AddToPocket(third);
       }},
      {"another sort order", [&] { sort(kSortNameTopic, true, false); }},
      {"deleted ones shown", [&] { sort(kSortNameTopic, false, true); }},
      {"the pocket put into a folder", [&] { L().InsertPocketInto(plans); }},
      {"a new note", [&] {
         FocusListRow(first);
         window->SelectNote(first);
         Trigger(cmd::kNewNote);
         NameEdit()->setText(Q("0 новая"));
         Trigger(cmd::kSaveNote);
       }},
      {"deleted ones hidden again", [&] { sort(kSortCategoryName, false, false); }},
  };
  for (const auto& c : cases) {
    c.change();
    Trigger(cmd::kActivateTree);
    const std::vector<std::string> followed = Dump();
    window->ScanTree();
    EXPECT_EQ(followed, Dump()) << c.what;
    Trigger(cmd::kActivateList);
    window->ShowPlace(work);
  }
}

}  // namespace
}  // namespace pelinor::testing
