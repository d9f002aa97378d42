// Settings in the window: the two settings dialogs, ApplySettings, the
// editor font and the window's saved place on the screen.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>

#include <QTimer>

#include "ui/desktop/hot_key.h"
#include "ui/views/list_frame.h"
#include "ui/desktop/sys_tray.h"
#include "ui/views/tree_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {

void TvnForm::ApplySettings() {
  const bool full = !GeneralSettings().GUI_ReducedMode;
  for (QWidget* w : {NoteInfoPanel, NoteAttachsPanel, NotePropertiesPanel}) w->setVisible(full);
  for (const char* button : {"BtnExport", "BtnImport", "BtnNewProgeny"}) {
    FToolButtons.at(button)->setVisible(full);
  }
  for (const TCommandRow& row : FCommands) {
    if (row.reduced == kFullOnly) FActions.at(QLatin1String(row.id))->setVisible(full);
  }
  for (const char* separator : {"SepChangeDB", "SepNotePocket"}) {
    FMenuItems.at(separator)->setVisible(full);
  }
  FMenus.at("PocketMenu")->menuAction()->setVisible(full);

  const TInterfaceSettings& o = InterfaceSettings();
  NoteMemo->setLineWrapMode(o.HorScrollBar ? QPlainTextEdit::NoWrap
                                           : QPlainTextEdit::WidgetWidth);
  NoteMemo->setHorizontalScrollBarPolicy(o.HorScrollBar ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
  NoteMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Panel4->setVisible(o.SubjectField);
  ApplyTrayAndHotKey();
}

// The tray icon shows while minimising to the tray is asked for and the
// desktop has a notification area; without one the window stays in the
// task bar, so it can always be found again. The global key is registered
// once and kept for the run.
void TvnForm::ApplyTrayAndHotKey() {
  const TInterfaceSettings& o = InterfaceSettings();
  SysTray->SetActive(o.MinimizeToTray && TSysTray::Available());
  if (o.UseHotKey && FHotKey->Register()) {
    SysTray->SetHint(QStringLiteral("Pelinor!, активизируется по Alt+Ctrl+R"));
  }
}

void TvnForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() && SysTray->Active()) {
    // After the minimising has finished: then the window leaves the task bar.
    QTimer::singleShot(0, this, [this] {
      if (isMinimized() && SysTray->Active()) hide();
    });
  }
}

void TvnForm::RestoreWindow() {
  show();
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  raise();
  activateWindow();
}

void TvnForm::ApplyEditorFont() {
  const QFont font = InterfaceSettings().UserFont
                         ? ToQFont(FProgramSettings.Font, QApplication::font())
                         : QApplication::font();
  for (QWidget* field : {static_cast<QWidget*>(NoteNameEdit), static_cast<QWidget*>(NoteTopicEdit),
                         static_cast<QWidget*>(NoteParticipantsEdit), static_cast<QWidget*>(NoteMemo)}) {
    field->setFont(font);
  }
}

void TvnForm::MainSettings() {
  TSettingsRec general = GeneralSettings();
  TInterfaceSettings options = InterfaceSettings();
  TUserFont font = FProgramSettings.Font;
  if (!FWindows.EditSettings(general, options, font)) return;
  FProgramSettings.General = general;
  FProgramSettings.Options = options;
  FProgramSettings.Font = font;
  ApplySettings();
  ApplyEditorFont();
}

void TvnForm::SortSettings() {
  TSettingsRec& s = FProgramSettings.General;
  std::uint8_t sort_by = s.SortBy;
  bool descending = s.InvertSortSequence;
  bool show_buried = s.ShowBuried;
  if (!FWindows.EditSort(sort_by, descending, show_buried)) return;
  s.SortBy = sort_by;
  s.InvertSortSequence = descending;
  s.ShowBuried = show_buried;
  FTreeFrame->ResortWhenShown();
  if (FLogix && FViewMode == kStoreView) ShowPlace(FLogix->PlaceZIP());
}

// The saved bounds count only when they were taken on a screen of the
// present size and fit it; a column width of 5 or less is ignored.
void TvnForm::ApplyPlacement() {
  const TWindowPlacement& p = FProgramSettings.Placement;
  const QSize screen = this->screen()->geometry().size();
  const bool fits = p.ScreenWidth == screen.width() && p.ScreenHeight == screen.height() &&
                    p.FormLeft < screen.width() && p.FormTop < screen.height() &&
                    p.FormWidth >= minimumSizeHint().width() &&
                    p.FormHeight >= minimumSizeHint().height() &&
                    p.LeftPanelWidth >= LeftPanel->minimumWidth();
  if (fits) {
    setGeometry(p.FormLeft, p.FormTop, p.FormWidth, p.FormHeight);
    Splitter2->setSizes({p.LeftPanelWidth, std::max(1, p.FormWidth - p.LeftPanelWidth)});
  }
  for (int c = 0; c < kListColumnCount; ++c) {
    const int width = p.ColumnWidths[static_cast<std::size_t>(c)];
    if (width > 5) FListFrame->List()->setColumnWidth(c, width);
  }
}

void TvnForm::StorePlacement() {
  TWindowPlacement& p = FProgramSettings.Placement;
  p.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  const QRect normal = p.WindowState == 0 ? geometry() : normalGeometry();
  const QSize screen = this->screen()->geometry().size();
  p.ScreenWidth = screen.width();
  p.ScreenHeight = screen.height();
  p.FormLeft = normal.left();
  p.FormTop = normal.top();
  p.FormWidth = normal.width();
  p.FormHeight = normal.height();
  p.LeftPanelWidth = LeftPanel->width();
  for (int c = 0; c < kListColumnCount; ++c) {
    p.ColumnWidths[static_cast<std::size_t>(c)] = FListFrame->List()->columnWidth(c);
  }
}

}  // namespace pelinor
