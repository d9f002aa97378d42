// How the windows look where a person noticed faults: the list's date
// columns, the tool bar in a short window, the one-line fields with a long
// text, the creation line with a larger font, and the small dialogs' title
// bars.
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "../logic/scripted_dialogs.h"
#include "main_window_fixture.h"
#include "ui/confirm_dialog.h"
#include "ui/date_dialog.h"
#include "ui/history_dialog.h"
#include "ui/import_confirm_dialog.h"
#include "ui/import_dialog.h"
#include "ui/list_model.h"
#include "ui/name_dialog.h"
#include "ui/password_form.h"
#include "ui/print_master_dialog.h"
#include "ui/properties_dialog.h"
#include "ui/search_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/sort_dialog.h"

namespace pelinor::testing {
namespace {

using LookTest = MainWindowTest;

TEST_F(LookTest, DateColumnsStartNarrowWithWholeCaptionsAndTips) {
  const TZIP note = Note(Root(), "Одна");
  TNoteProperties p = Build().GetNoteProperties(note);
  p.Reminder = now + 3;
  p.Expiry = now + 5;
  Build().SetNoteProperties(note, p);
  Start();
  QHeaderView* header = List()->header();
  for (const int column : {TListModel::kReminderColumn, TListModel::kExpiryColumn}) {
    SCOPED_TRACE(column);
    EXPECT_GE(header->sectionSize(column), 60);
    EXPECT_LT(header->sectionSize(column), 90);  // not the 100 of before
    EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));  // caption whole
    const QModelIndex cell = List()->model()->index(List()->model()->rowCount() - 1, column);
    EXPECT_EQ(cell.data(Qt::ToolTipRole), cell.data(Qt::DisplayRole));
    EXPECT_FALSE(cell.data(Qt::ToolTipRole).toString().trimmed().isEmpty());
  }
}

// A window too short for the thirteen buttons scrolls them; none is drawn
// over another.
TEST_F(LookTest, AShortWindowScrollsTheToolBar) {
  settings.General.GUI_ReducedMode = false;
  Start();
  window->resize(window->width(), window->minimumSizeHint().height());
  QApplication::processEvents();
  auto* column = window->findChild<QScrollArea*>(QStringLiteral("ToolColumn"));
  ASSERT_NE(column, nullptr);
  std::vector<QRect> places;
  for (QToolButton* button : column->widget()->findChildren<QToolButton*>()) {
    if (button->isVisible()) places.push_back(button->geometry());
  }
  ASSERT_EQ(places.size(), 13u);
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      EXPECT_FALSE(places[i].intersects(places[j])) << i << " and " << j;
    }
  }
  EXPECT_GT(column->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(column->verticalScrollBar()->isVisible());
  // Tall enough again, the column is as narrow as its buttons.
  window->resize(window->width(), 700);
  QApplication::processEvents();
  EXPECT_FALSE(column->verticalScrollBar()->isVisible());
  EXPECT_EQ(column->width(), 29);
}

TEST_F(LookTest, OneLineFieldsShowTheStartOfALongText) {
  const std::string long_name(80, 'a');
  Note(Root(), ("Начало " + long_name).c_str());
  Start();
  window->SelectNote(NoteAt(0));
  EXPECT_TRUE(NameEdit()->text().startsWith(Q("Начало")));
  EXPECT_EQ(NameEdit()->cursorPosition(), 0);
}

// A larger font (another desktop theme) in a narrow editor wraps the
// creation line instead of cutting its end.
TEST_F(LookTest, TheCreationLineIsNeverCut) {
  settings.General.GUI_ReducedMode = false;
  const TZIP note = Note(Root(), "Одна");
  Start();
  QFont big = window->font();
  big.setPointSize(16);
  window->setFont(big);
  window->SelectNote(note);
  window->resize(720, 480);
  QApplication::processEvents();
  auto* label = Child<QLabel>("CrModInfoLabel");
  const QFontMetrics metrics(label->font());
  const bool one_line_fits = label->contentsRect().width() >= metrics.horizontalAdvance(label->text());
  const bool wrapped = label->wordWrap() && label->height() >= label->heightForWidth(label->width());
  EXPECT_TRUE(one_line_fits || wrapped) << label->text().toStdString() << " in "
                                        << label->width() << " px";
  EXPECT_TRUE(label->text().endsWith(Q(")")) || label->text().endsWith(Q("не изменялась")));
}

// Only the history window has the system buttons; the small dialogs carry
// the title and the close button, and those not meant to be resized keep
// their size (so a window manager offers no maximising).
TEST(SmallDialogs, TitleAndCloseButtonOnly) {
  TScriptedDialogs dialogs;
  TSetDateForm date;
  struct Case {
    const char* name;
    std::unique_ptr<QDialog> dialog;
    bool fixed_size;
  };
  std::vector<Case> cases;
  cases.push_back({"confirm", std::make_unique<TNoteEventConfirmForm>(), true});
  cases.push_back({"name", std::make_unique<TNameEditForm>(), true});
  cases.push_back({"print", std::make_unique<TPrintMasterForm>(), true});
  cases.push_back({"sort", std::make_unique<TSortSettingsForm>(), true});
  cases.push_back({"password", std::make_unique<TAskPasswordForm>(), true});
  cases.push_back({"properties", std::make_unique<TPropertiesEditorForm>(dialogs, date), true});
  cases.push_back({"settings", std::make_unique<TMainSetForm>(dialogs), true});
  cases.push_back({"search", std::make_unique<TChooseSelectionForm>(dialogs, date), true});
  cases.push_back({"date", std::make_unique<TSetDateForm>(), false});
  cases.push_back({"import", std::make_unique<TImportForm>(), false});
  cases.push_back({"import confirm", std::make_unique<TImportConfirmForm>(), false});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Qt::WindowFlags flags = c.dialog->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    c.dialog->show();
    QApplication::processEvents();
    if (c.fixed_size) {
      EXPECT_EQ(c.dialog->minimumSize(), c.dialog->maximumSize());
    }
    c.dialog->hide();
  }
  TNoteHistoryForm history(dialogs);
  EXPECT_FALSE(history.windowFlags().testFlag(Qt::CustomizeWindowHint));
}

}  // namespace
}  // namespace pelinor::testing
