// The history dialog over a base in memory: a chain of continuations, the
// continuations of one note, a note without either, and the wrong calls.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "logic/logic_fixture.h"
#include "logic/note_dates.h"
#include "modal.h"
#include "screens.h"
#include "ui/dialogs/history_dialog.h"

namespace pelinor::testing {
namespace {

// These are the message texts the scripted dialogs expect. The first is shown when Choose is
// pressed with no row selected, the second when the object given is not a note.
constexpr const char* kNothingChosen = "Выбор не окончен";
constexpr const char* kNotANote = "Неверная операция";

// A stored continuation of ancestor.
TZIP Continuation(TGUILogix& logix, const TZIP& ancestor, std::string_view name) {
  // NewNote makes a new note the logic's current one, continuing ancestor. The name is then set
  // and the note saved before NoteZIP reads its id, so this order is needed. With _NoZIP as
  // ancestor it makes a plain note.
  logix.NewNote(ancestor);
  logix.SetNoteName(W(name));
  EXPECT_TRUE(logix.SaveNote());
  return logix.NoteZIP();
}

void SelectRow(QDialog& form, int row) {
  // A missing list leaves nothing selected. The row index must exist, because the item returned is
  // used without a check.
  if (auto* list = Child<QTreeWidget>(form, "NotesList")) list->topLevelItem(row)->setSelected(true);
}

// The fixture opens a base in memory and puts every test note in the folder "Дела". The form
// reports through the fixture's scripted dialogs, so each message it shows must have been
// announced with Expect.
class HistoryDialog : public LogicTest {
 protected:
  void SetUp() override {
    Open();
    folder = Folder(Root(), "Дела");
  }

  TZIP Continue(const TZIP& ancestor, std::string_view name) {
    return Continuation(*logix, ancestor, name);
  }

  struct TShown {
    std::string info, note_line;
    std::vector<std::vector<std::string>> rows;  // name, created, modified
  };

  TShown Read() {
    // Columns 1 to 3 are read as name, created and modified; column 0 is not compared.
    TShown shown{LabelText(form, "InfoLabel"), LabelText(form, "NoteLabel"), {}};
    auto* list = Child<QTreeWidget>(form, "NotesList");
    for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      shown.rows.push_back({item->text(1).toStdString(), item->text(2).toStdString(),
                            item->text(3).toStdString()});
    }
    return shown;
  }

  std::string DateOf(const TZIP& z) {
    TDateTime created = 0, modified = 0, buried = 0;
    // GetTimes fills all three times, but only the creation time is formatted.
    P().GetTimes(z, created, modified, buried);
    return U(FormatDate(created));
  }

  // The dialog as the window shows it: with what the logic gives.
  bool ShowAncestors(const TZIP& note, TZIP& chosen) {
    // The entry and the list come from the logic, so the dialog gets the same input the main
    // window would give it.
    return form.ShowAncestors(logix->NoteEntry(note), logix->NoteAncestors(note), chosen);
  }
  bool ShowProgeny(const TZIP& note, TZIP& chosen) {
    return form.ShowProgeny(logix->NoteEntry(note), logix->NoteProgeny(note), chosen);
  }

  TZIP folder;
  TNoteHistoryForm form{dialogs};
};

TEST_F(HistoryDialog, NoteWithoutHistoryShowsAnEmptyListAndInsistsOnAChoice) {
  const TZIP note = Note(folder, "Одинокая");
  TShown shown;
  WhenModal(form, [&] {
    shown = Read();
    dialogs.Expect(kNothingChosen);
    Click(form, "ChooseBtn");
    // A choice with nothing selected shows the message and keeps the dialog open, so Close is
    // still needed to end it.
    EXPECT_TRUE(form.isVisible()) << "the dialog stays open after the message";
    Click(form, "CloseBtn");
  });
  TZIP chosen = note;
  // Closing still returns true, and chosen is reset to no object although it started as the note
  // itself.
  EXPECT_TRUE(ShowAncestors(note, chosen));
  EXPECT_TRUE(IsNoZIP(chosen));
  EXPECT_EQ(shown.info, "У заметки нет предыстории");
  EXPECT_EQ(shown.note_line, "Заметка №" + std::to_string(ZIPName(note)) + ", название: Одинокая");
  EXPECT_TRUE(shown.rows.empty());

  WhenModal(form, [&] {
    shown = Read();
    Click(form, "CloseBtn");
  });
  EXPECT_TRUE(ShowProgeny(note, chosen));
  EXPECT_EQ(shown.info, "У заметки нет продолжений");
  EXPECT_TRUE(shown.rows.empty());
}

TEST_F(HistoryDialog, AncestorsRunFromTheOldestAndTheSelectedOneIsChosen) {
  const TZIP first = Note(folder, "Начало");
  const TZIP second = Continue(first, "Второе");
  const TZIP third = Continue(second, "Третье");
  const TZIP last = Continue(third, "Конец");
  TShown shown;
  WhenModal(form, [&] {
    shown = Read();
    SelectRow(form, 1);
    Click(form, "ChooseBtn");
  });
  TZIP chosen;
  // Row 1 of the oldest-first list is "Второе", so that note comes back as chosen.
  EXPECT_TRUE(ShowAncestors(last, chosen));
  EXPECT_TRUE(SameZIP(chosen, second));
  // The count is 3 because the note itself, "Конец", is not listed among its ancestors.
  EXPECT_EQ(shown.info, "3 предшествующих заметок представлены в порядке их создания");
  EXPECT_EQ(shown.note_line, "Заметка №" + std::to_string(ZIPName(last)) + ", название: Конец");
  const std::vector<std::vector<std::string>> rows = {
      {"Начало", DateOf(first), DateOf(first)},
      {"Второе", DateOf(second), DateOf(second)},
      {"Третье", DateOf(third), DateOf(third)}};
  EXPECT_EQ(shown.rows, rows);
}

TEST_F(HistoryDialog, ContinuationsInTheirOrderAndADoubleClickChooses) {
  const TZIP note = Note(folder, "Основа");
  const TZIP a = Continue(note, "Первое продолжение");
  const TZIP b = Continue(note, "Второе продолжение");
  // This grandchild must not appear among the base note's continuations, so the first list has
  // exactly two rows.
  Continue(a, "Продолжение продолжения");  // not a direct continuation
  TShown shown;
  WhenModal(form, [&] {
    shown = Read();
    SelectRow(form, 1);
    auto* list = Child<QTreeWidget>(form, "NotesList");
    // The double click alone both chooses row 1 and closes the dialog; no button is pressed.
    emit list->itemDoubleClicked(list->topLevelItem(1), 1);
  });
  TZIP chosen;
  EXPECT_TRUE(ShowProgeny(note, chosen));
  EXPECT_TRUE(SameZIP(chosen, b));
  EXPECT_EQ(shown.info, "2 заметок являются продолжениями данной");
  ASSERT_EQ(shown.rows.size(), 2u);
  EXPECT_EQ(shown.rows[0][0], "Первое продолжение");
  EXPECT_EQ(shown.rows[1][0], "Второе продолжение");

  // Shown again, the list holds only the new note's rows and nothing is chosen
  // on closing.
  WhenModal(form, [&] {
    shown = Read();
    Click(form, "CloseBtn");
  });
  // Reusing the form for note a rebuilds the list: only a's own continuation is shown. Closing
  // resets chosen, which still held b.
  EXPECT_TRUE(ShowProgeny(a, chosen));
  EXPECT_TRUE(IsNoZIP(chosen));
  ASSERT_EQ(shown.rows.size(), 1u);
  EXPECT_EQ(shown.rows[0][0], "Продолжение продолжения");
}

TEST_F(HistoryDialog, RefusesWhatIsNotANote) {
  const struct {
    const char* name;
    TZIP z;
  } cases[] = {{"no object", _NoZIP}, {"folder", folder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.Expect(kNotANote);
    TZIP chosen = folder;
    // Each refusal returns false after showing kNotANote, for both ancestors and progeny.
    EXPECT_FALSE(ShowAncestors(c.z, chosen));
    EXPECT_TRUE(IsNoZIP(chosen));
    dialogs.Expect(kNotANote);
    EXPECT_FALSE(ShowProgeny(c.z, chosen));
    dialogs.VerifyDone();
  }
}

TEST(Screens, HistoryDialog) {
  platform::MemoryFileSystem fs;
  TScriptedDialogs dialogs;
  TInterfaceSettings options;
  options.BackupAtOpen = false;
  // The screenshot builds its own logic over a file system in memory, with backup at open turned
  // off.
  TGUILogix logix(kBase, "", true, dialogs, {}, options, fs);
  const TZIP folder = logix.CreateFolder(logix.GetRootFolder(), W("Дача"));
  logix.SetNoteList(TZIPList(), folder);
  const TZIP note = Continuation(logix, _NoZIP, "План поездки на дачу");
  Continuation(logix, note, "Список покупок к поездке");
  const TZIP buried = Continuation(logix, note, "Старый вариант маршрута");
  logix.BuryObject(buried);
  Continuation(logix, note, "Продолжение: кто что везёт, когда выезжаем и где встречаемся");

  TNoteHistoryForm form(dialogs);
  WhenModal(form, [&] {
    SelectRow(form, 0);
    SaveScreen(form, "history_dialog");
    form.reject();
  });
  TZIP chosen;
  form.ShowProgeny(logix.NoteEntry(note), logix.NoteProgeny(note), chosen);
}

}  // namespace
}  // namespace pelinor::testing
