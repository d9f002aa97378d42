// What a command works on is what the focus showed when it was given, and
// the enabled actions do not change while a menu, the menu bar or a dialog
// holds the focus for a moment. A real window loses the focus to each of
// these; the cases below do to the focus what they do.
#include <QDialog>
#include <QFile>
#include <QMenuBar>

#include "main_window_fixture.h"
#include "ui/main_window/commands.h"
#include "ui/views/tree_frame.h"

namespace pelinor::testing {
namespace {

class CommandTargetTest : public MainWindowTest {
 protected:
  // The ways the focus leaves the editor, the list or the tree for a while.
  struct TDisturbance {
    const char* what;
    std::function<void(TvnForm&)> apply;
  };
  std::vector<TDisturbance> Disturbances() {
    return {
        {"the menu bar takes the focus",
         [](TvnForm& w) { w.menuBar()->setFocus(Qt::MenuBarFocusReason); }},
        {"the window is no longer active", [](TvnForm&) { QApplication::setActiveWindow(nullptr); }},
        {"the focus goes to the tree",
         [](TvnForm& w) { w.TreeFrame()->Tree()->setFocus(Qt::OtherFocusReason); }},
        {"a dialog window takes the focus",
         [this](TvnForm&) {
           other_window = std::make_unique<QDialog>();
           other_window->show();
           QApplication::setActiveWindow(other_window.get());
           other_window->setFocus();
         }},
    };
  }
  void TearDown() override {
    other_window.reset();
    MainWindowTest::TearDown();
  }
  std::unique_ptr<QDialog> other_window;

  QString ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
  }
};

TEST_F(CommandTargetTest, ExportTakesTheObjectTheCommandWasGivenOn) {
  const TZIP note = Note(Root(), "Покупки", 2, "хлеб");
  Note(Root(), "Звонки", 2, "маме");
  Start();
  window->SelectNote(note);
  struct Case {
    const char* where;
    std::function<void()> focus;
    int choice;
    std::vector<const char*> exported;
  };
  const std::vector<Case> cases = {
      {"note text, the note", [&] { Focus(Memo()); }, kOutputNote, {"хлеб"}},
      {"name field, the note", [&] { Focus(NameEdit()); }, kOutputNote, {"хлеб"}},
      {"list row, the note", [&] { FocusListRow(note); }, kOutputNote, {"хлеб"}},
      {"list row, the list", [&] { FocusListRow(note); }, kOutputList, {"хлеб", "маме"}},
      {"note text, the list", [&] { Focus(Memo()); }, kOutputList, {"хлеб", "маме"}},
  };
  int file_number = 0;
  for (const auto& disturbance : Disturbances()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.where) + "; " + disturbance.what);
      c.focus();
      windows.while_choosing = [&] {
        disturbance.apply(*window);
        QApplication::processEvents();
      };
      windows.outputs.push_back(c.choice);
      const QString file = dir.path() + QString("/out%1.txt").arg(++file_number);
      windows.export_files.push_back(file);
      Trigger(cmd::kExportMaster);
      const QString written = ReadFile(file);
      for (const char* text : c.exported) EXPECT_TRUE(written.contains(Q(text))) << text;
      QApplication::setActiveWindow(window.get());
    }
  }
}

TEST_F(CommandTargetTest, NoteMenuStaysEnabledWhileTheFocusIsAwayForAMoment) {
  settings.General.GUI_ReducedMode = false;
  const TZIP note = Note(Root(), "Одна");
  Start();
  window->SelectNote(note);
  for (const bool reduced : {false, true}) {
    // In the reduced interface the menu is the only way to a continuation;
    // what it hides is never enabled.
    settings.General.GUI_ReducedMode = reduced;
    window->ApplySettings();
    const std::vector<const char*> enabled =
        reduced ? std::vector<const char*>{cmd::kNewProgeny, cmd::kBuryResurrectNote}
                : std::vector<const char*>{cmd::kNewProgeny,      cmd::kChooseAncestor,
                                           cmd::kChooseProgeny,   cmd::kChangeAttachments,
                                           cmd::kAddNoteToPocket, cmd::kBuryResurrectNote};
    for (const auto& disturbance : Disturbances()) {
      if (std::string(disturbance.what) == "the focus goes to the tree") continue;  // a real move
      SCOPED_TRACE(std::string(disturbance.what) + (reduced ? ", reduced" : ", full"));
      Focus(Memo());
      disturbance.apply(*window);
      QApplication::processEvents();
      for (const char* action : enabled) EXPECT_TRUE(Enabled(action)) << action;
      EXPECT_FALSE(Enabled(cmd::kCreateFolder));
      QApplication::setActiveWindow(window.get());
    }
  }
  // A real move to the list changes them.
  FocusListRow(note);
  EXPECT_FALSE(Enabled(cmd::kNewProgeny));
  EXPECT_TRUE(Enabled(cmd::kCreateFolder));
}

}  // namespace
}  // namespace pelinor::testing
