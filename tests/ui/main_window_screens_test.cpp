// Screenshots of the main window in its four frames, for a person to look
// at (written only when PELINOR_SCREENS_DIR is set; see scripts/screens.sh).
#include "main_window_fixture.h"
#include "screens.h"
#include "ui/main_window/commands.h"
#include "ui/views/recycle_frame.h"
#include "ui/views/reminder_frame.h"
#include "ui/views/tree_frame.h"

namespace pelinor::testing {
namespace {

class ScreensMainWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The skip comes before any content is built, so a normal test run does no base work here.
    if (!ScreensWanted()) GTEST_SKIP() << "PELINOR_SCREENS_DIR is not set";
    // Full mode with the subject field is used for every frame except the last picture.
    settings.General.GUI_ReducedMode = false;
    settings.Options.SubjectField = true;
    // Two folders, one subfolder and five notes give each frame something to show.
    const TZIP work = Folder(Root(), "Работа");
    const TZIP home = Folder(Root(), "Дом");
    Folder(work, "Проекты");
    const TZIP plan = Note(work, "План на неделю", 3,
                           "Понедельник: отчет\nВторник: встреча с заказчиком\nСреда: свободна");
    Note(work, "Идеи", 1, "Записать всё, что приходит в голову.");
    const TZIP birthday = Note(home, "День рождения мамы", 4, "Купить цветы и торт.");
    const TZIP old = Note(home, "Старый список", 2, "Молоко, хлеб");
    const TZIP gone = Note(home, "Черновик", 2, "");
    TGUILogix& b = Build();
    // A past reminder, a future one, an expired note and a buried one give the reminder and
    // recycle frames their entries.
    TNoteProperties p = b.GetNoteProperties(plan);
    p.Reminder = platform::now() - 0.5;
    b.SetNoteProperties(plan, p);
    p = b.GetNoteProperties(birthday);
    p.Reminder = platform::now() + 12;
    b.SetNoteProperties(birthday, p);
    p = b.GetNoteProperties(old);
    p.Expiry = platform::now() - 1;
    b.SetNoteProperties(old, p);
    b.BuryObject(gone);
  }
};

TEST_F(ScreensMainWindow, AllFrames) {
  // With a reminder due and an expired note, start-up asks these two questions in this order; both
  // are answered No.
  dialogs.Expect("Напоминания", TMsgAnswer::No);
  dialogs.Expect("Очередь на удаление", TMsgAnswer::No);
  Start();
  window->resize(900, 520);
  window->ShowPlace(L().GetFolderContents(L().GetRootFolder(), kKindFolders)->GetZIPs().back());
  window->SelectNote(NoteAt(0));
  SaveScreen(*window, "main-window-list");
  Trigger(cmd::kActivateTree);
  window->TreeFrame()->Tree()->expandAll();
  SaveScreen(*window, "main-window-tree");
  window->ShowReminders();
  SaveScreen(*window, "main-window-reminders");
  Trigger(cmd::kActivateList);
  window->ShowRecycle();
  SaveScreen(*window, "main-window-recycle");
  // The window is switched back to the store and the reduced settings are applied, so the last
  // picture shows the window without its full-mode parts.
  window->SetViewMode(kStoreView);
  settings.General.GUI_ReducedMode = true;
  settings.Options.SubjectField = false;
  window->ApplySettings();
  window->ShowStore();
  SaveScreen(*window, "main-window-reduced");
}

}  // namespace
}  // namespace pelinor::testing
