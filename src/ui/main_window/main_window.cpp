// Construction of the main window: the note editor, the tool bar, the frames
// on ControlPanel, the menus and the status bar.
#include "ui/main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/main_window/commands.h"
#include "ui/main_window/view_follower.h"
#include "ui/views/list_frame.h"
#include "ui/views/recycle_frame.h"
#include "ui/views/reminder_frame.h"
#include "ui/desktop/hot_key.h"
#include "ui/desktop/sys_tray.h"
#include "ui/main_window/tool_column.h"
#include "ui/main_window/tool_buttons.h"
#include "ui/views/tree_frame.h"
#include "ui/common/object_icons.h"
#include "ui/common/qt_text.h"
#include "ui/common/ui_texts.h"

namespace pelinor {
namespace {

// Right-aligned so each caption sits flush against its field in grid column 1. The UTF-8
// conversion is needed because the captions are Cyrillic literals. The label is parented to the
// panel, so Qt deletes it with the panel; BuildEditor later fixes its width.
QLabel* RowLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// A row at the bottom of the editor: a caption and the "изменить" button.
QWidget* ChangeRow(const char* name, const char* caption, const char* button_name,
                   QWidget* parent) {
  // The caller supplies the object names of the panel and its button, so the two rows built from
  // this helper can be told apart.
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 0, 2, 0);
  row->addWidget(new QLabel(QString::fromUtf8(caption), panel));
  // The stretch pushes the button to the right edge, whatever the width of the caption.
  row->addStretch(1);
  auto* button = new QToolButton(panel);
  button->setObjectName(QLatin1String(button_name));
  button->setIcon(GlyphIcon("edit"));
  button->setToolTip(QStringLiteral("изменить"));
  button->setAutoRaise(true);
  // With no focus, Tab passes between the editor's fields without stopping on this button.
  button->setFocusPolicy(Qt::NoFocus);
  row->addWidget(button);
  return panel;
}

}  // namespace

TvnForm::TvnForm(TProgramSettings& settings, TUserDialogs& dialogs, TWindowDialogs& windows,
                 TTransferDialogs& transfer, QWidget* parent)
    : QMainWindow(parent),
      Now(platform::now),
      Ticks([] {
        // The static lives in the one lambda type, so every window shares one clock started by the
        // first Ticks call. Only differences between two calls mean anything, as when a scan is
        // timed.
        static QElapsedTimer clock = [] {
          QElapsedTimer started;
          started.start();
          return started;
        }();
        return clock.elapsed();
      }),
      FProgramSettings(settings),
      FDialogs(dialogs),
      FWindows(windows),
      FTransfer(transfer) {
  setObjectName(QStringLiteral("vnForm"));
  setWindowIcon(ProgramIcon());
  // Larger than the classic 392 x 405: today's default fonts need the room
  // to show the editor and a frame side by side. The smallest size follows
  // from the minimum sizes of the two halves.
  resize(720, 480);
  // The order is required. BuildEditor creates LeftPanel and NotePanel, BuildToolPanel then lays
  // NotePanel and ToolPanel into LeftPanel, and BuildFrames creates ControlPanel. The splitter
  // below needs both halves to exist.
  BuildEditor();
  BuildToolPanel();
  BuildFrames();

  Splitter2 = new QSplitter(Qt::Horizontal, this);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  // Neither half can be dragged down to nothing. Extra width goes to the frame side only (stretch
  // 0 against 1). The starting sizes 270 + 450 add up to the 720 of the resize.
  Splitter2->setChildrenCollapsible(false);
  Splitter2->addWidget(LeftPanel);
  Splitter2->addWidget(ControlPanel);
  Splitter2->setStretchFactor(0, 0);
  Splitter2->setStretchFactor(1, 1);
  Splitter2->setSizes({270, 450});
  setCentralWidget(Splitter2);

  // The actions must exist before the menus and the tray menu take them. FActions.at below throws
  // std::out_of_range if cmd::kExit is missing.
  CreateActions();
  BuildMenus();
  BuildStatusBar();
  // The editor's fields in reading order, then the frame on the right.
  setTabOrder(NoteNameEdit, NoteTopicEdit);
  setTabOrder(NoteTopicEdit, NoteParticipantsEdit);
  setTabOrder(NoteParticipantsEdit, NoteMemo);
  // This needs BuildFrames to have made the list and the tree; Tab goes from the memo to the list,
  // then to the tree.
  setTabOrder(NoteMemo, FListFrame->List());
  setTabOrder(FListFrame->List(), FTreeFrame->Tree());

  // Every half minute: reminders that came due are announced.
  ReminderTimer = new QTimer(this);
  ReminderTimer->setObjectName(QStringLiteral("ReminderTimer"));
  // 30000 ms is the half minute. Guarded keeps an exception from leaving the timer slot.
  // UpdateCaption runs after the announcement so the caption can show the new waiting count.
  ReminderTimer->setInterval(30000);
  connect(ReminderTimer, &QTimer::timeout, this, [this] {
    Guarded([this] {
      AnnounceRemindersComingDue();
      UpdateCaption();
    });
  });
  ReminderTimer->start();

  // The tray icon: the program's icon, a double click (or the menu, for
  // desktops that report no double clicks) brings the window back.
  SysTray = new TSysTray(this);
  SysTray->setObjectName(QStringLiteral("SysTray"));
  SysTray->SetIcon(ProgramIcon());
  SysTray->SetHint(QStringLiteral("Pelinor!"));
  FTrayMenu = new QMenu(this);
  FTrayMenu->addAction(QStringLiteral("Развернуть окно"), this, [this] { RestoreWindow(); });
  FTrayMenu->addAction(FActions.at(cmd::kExit));
  SysTray->SetPopupMenu(FTrayMenu);
  connect(SysTray, &TSysTray::OnMouseDown, this,
          [this](Qt::MouseButton, bool double_click, Qt::KeyboardModifiers) {
            // Single clicks are ignored here; the button and the modifiers are not used.
            if (double_click) RestoreWindow();
          });
  connect(SysTray, &TSysTray::MessageClicked, this, [this] {
    // A click on the tray message both brings the window back and switches to the reminders view.
    Guarded([this] {
      RestoreWindow();
      ShowReminders();
    });
  });
  FHotKey = new THotKey(this);
  connect(FHotKey, &THotKey::Activated, this, [this] { RestoreWindow(); });

  // The connection is kept so the destructor can cut it; focusChanged is application-wide and
  // would otherwise reach a half-destroyed window.
  FFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { FocusMoved(now); });
  FHooks = std::make_unique<TUserHooksScope>(FDialogs);
  // These run last, once every widget, action, the tray and the hot key exist.
  ApplySettings();
  ResetBaseFlags();
  UpdateCaption();
  RefreshNoteEditor();
}

// The focus moves while the widgets are torn down; the window no longer
// follows it once it is going.
TvnForm::~TvnForm() { disconnect(FFocusConnection); }

void TvnForm::BuildEditor() {
  // The minimums fit together: the 180-pixel NotePanel plus the 29-pixel tool column needs 209,
  // inside LeftPanel's 210.
  LeftPanel = new QWidget(this);
  LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
  LeftPanel->setMinimumSize(210, 170);
  NotePanel = new QWidget(LeftPanel);
  NotePanel->setObjectName(QStringLiteral("NotePanel"));
  NotePanel->setMinimumSize(180, 130);

  Panel3 = new QWidget(NotePanel);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* rows = new QGridLayout(Panel3);
  rows->setContentsMargins(2, 2, 2, 0);
  rows->setVerticalSpacing(2);
  NoteNameEdit = new QLineEdit(Panel3);
  NoteNameEdit->setObjectName(QStringLiteral("NoteNameEdit"));
  NoteTopicEdit = new QComboBox(Panel3);
  NoteTopicEdit->setObjectName(QStringLiteral("NoteTopicEdit"));
  NoteTopicEdit->setEditable(true);
  // A typed topic is not added to the drop-down list. The size policy, with 8 characters, keeps a
  // long topic in the list from widening the editor.
  NoteTopicEdit->setInsertPolicy(QComboBox::NoInsert);
  NoteTopicEdit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  NoteTopicEdit->setMinimumContentsLength(8);
  rows->addWidget(RowLabel("Название:", Panel3), 0, 0);
  rows->addWidget(NoteNameEdit, 0, 1);
  rows->addWidget(RowLabel("Тема:", Panel3), 1, 0);
  rows->addWidget(NoteTopicEdit, 1, 1);

  Panel4 = new QWidget(NotePanel);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  auto* subject_row = new QGridLayout(Panel4);
  subject_row->setContentsMargins(2, 0, 2, 0);
  NoteParticipantsEdit = new QLineEdit(Panel4);
  NoteParticipantsEdit->setObjectName(QStringLiteral("NoteParticipantsEdit"));
  subject_row->addWidget(RowLabel("Участники:", Panel4), 0, 0);
  subject_row->addWidget(NoteParticipantsEdit, 0, 1);
  // The three rows sit in two panels; one label width keeps their fields
  // in line.
  int label_width = 0;
  // findChildren is recursive, so it finds the captions of both Panel3 and Panel4. It runs before
  // the info label and the change rows are created, so their captions keep their own widths. Moved
  // lower, this loop would fix those widths too.
  for (QLabel* label : NotePanel->findChildren<QLabel*>()) {
    label_width = std::max(label_width, label->sizeHint().width());
  }
  for (QLabel* label : NotePanel->findChildren<QLabel*>()) label->setFixedWidth(label_width);

  NoteMemo = new QPlainTextEdit(NotePanel);
  NoteMemo->setObjectName(QStringLiteral("NoteMemo"));
  NoteMemo->setMinimumSize(70, 40);
  // Tab writes a tab into the note, as in a text editor; Ctrl+Tab leaves
  // the text (EditorHandlesKey). The empty field says so.
  NoteMemo->setTabChangesFocus(false);
  NoteMemo->setPlaceholderText(
      QStringLiteral("Текст заметки. Tab вставляет табуляцию, Ctrl+Tab переходит к списку."));

  NoteInfoPanel = new QWidget(NotePanel);
  NoteInfoPanel->setObjectName(QStringLiteral("NoteInfoPanel"));
  auto* info_row = new QHBoxLayout(NoteInfoPanel);
  info_row->setContentsMargins(2, 0, 2, 0);
  CrModInfoLabel = new QLabel(NoteInfoPanel);
  CrModInfoLabel->setObjectName(QStringLiteral("CrModInfoLabel"));
  // A narrow editor or a larger font (another desktop theme) wraps the line
  // instead of cutting its end.
  CrModInfoLabel->setWordWrap(true);
  info_row->addWidget(CrModInfoLabel);
  NoteAttachsPanel = ChangeRow("NoteAttachsPanel", "Приложения:", "AttachsChangeBtn", NotePanel);
  NotePropertiesPanel =
      ChangeRow("NotePropertiesPanel", "Свойства:", "PropertiesChangeBtn", NotePanel);

  auto* editor = new QVBoxLayout(NotePanel);
  editor->setContentsMargins(0, 0, 0, 0);
  editor->setSpacing(2);
  editor->addWidget(Panel3);
  editor->addWidget(Panel4);
  editor->addWidget(NoteMemo, 1);
  editor->addWidget(NoteInfoPanel);
  editor->addWidget(NoteAttachsPanel);
  editor->addWidget(NotePropertiesPanel);

  // The filter lets eventFilter see keys typed into each field first. Keys typed into an editable
  // combo box reach its inner line edit, not the combo, so that widget gets the filter too.
  for (QWidget* field : {static_cast<QWidget*>(NoteNameEdit), static_cast<QWidget*>(NoteTopicEdit),
                         static_cast<QWidget*>(NoteParticipantsEdit), static_cast<QWidget*>(NoteMemo)}) {
    field->installEventFilter(this);
  }
  NoteTopicEdit->lineEdit()->installEventFilter(this);
}

void TvnForm::BuildToolPanel() {
  ToolPanel = new QWidget(LeftPanel);
  ToolPanel->setObjectName(QStringLiteral("ToolPanel"));
  auto* column = new QVBoxLayout(ToolPanel);
  column->setContentsMargins(1, 2, 1, 2);
  column->setSpacing(1);
  // One button per row of kToolButtons. Each is filed in FToolButtons by its object name so later
  // code can find it by name; a repeated name would leave only the last button in the map.
  for (const TToolButtonText& b : kToolButtons) {
    auto* button = new QToolButton(ToolPanel);
    button->setObjectName(QLatin1String(b.name));
    button->setIcon(GlyphIcon(b.glyph));
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(26, 26);
    button->setIconSize(QSize(20, 20));
    column->addWidget(button);
    FToolButtons[button->objectName()] = button;
  }
  column->addStretch(1);
  // 29 pixels take the 26-pixel buttons plus the 1-pixel side margins.
  ToolPanel->setFixedWidth(29);

  auto* halves = new QHBoxLayout(LeftPanel);
  halves->setContentsMargins(0, 0, 0, 0);
  halves->setSpacing(0);
  // Stretch 1 gives all extra width to the note panel; the tool column keeps its fixed width.
  halves->addWidget(NotePanel, 1);
  halves->addWidget(new TToolColumn(ToolPanel, LeftPanel));
}

void TvnForm::BuildFrames() {
  // The stacked widget shows one frame at a time. Each frame is added and hidden, and none is
  // shown until a view is chosen.
  ControlPanel = new QStackedWidget(this);
  ControlPanel->setObjectName(QStringLiteral("ControlPanel"));
  ControlPanel->setMinimumSize(100, 50);
  FReminderFrame = new TVNReminder(ControlPanel);
  ControlPanel->addWidget(FReminderFrame);
  FReminderFrame->hide();
  FRecycleFrame = new TVNRecycle(ControlPanel);
  ControlPanel->addWidget(FRecycleFrame);
  FRecycleFrame->hide();
  // The handler is moved into the slot. Each click runs it through Guarded, so an exception
  // becomes the error box and does not escape the click signal.
  const auto wire = [this](QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { Guarded(handler); });
  };
  // Called with no batch, so each click is a single step.
  wire(FReminderFrame->ReminderYesBtn, [this] { PostponeReminder(); });
  wire(FReminderFrame->ReminderYesAllBtn, [this] { PostponeAllReminders(); });
  wire(FRecycleFrame->RecycleYesBtn, [this] { PostponeDeletion(); });
  wire(FRecycleFrame->RecycleYesAllBtn, [this] { PostponeAllDeletions(); });
  wire(FRecycleFrame->RecycleDelBtn, [this] { BuryQueued(); });
  wire(FRecycleFrame->RecycleDelAllBtn, [this] { BuryAllQueued(); });

  // The reader returns false while no base is open (FLogix null), so the frames can be built
  // before any base. Now is read when the clock lambda runs, so a clock a test sets after
  // construction is still used.
  FListFrame = new TVNListFrame(
      [this](const TZIP& z, TObjectProperties& p) { return FLogix && FLogix->ReadObjectUtf8(z, p); },
      [this] { return Now(); }, ControlPanel);
  ControlPanel->addWidget(FListFrame);
  FListFrame->hide();
  // Both a click and a released navigation key open the selection, so moving through the list with
  // the arrows loads notes just as clicking does.
  connect(FListFrame, &TVNListFrame::Clicked, this,
          [this] { Guarded([this] { OpenListSelection(); }); });
  connect(FListFrame, &TVNListFrame::NavigationKeyReleased, this,
          [this] { Guarded([this] { OpenListSelection(); }); });
  connect(FListFrame, &TVNListFrame::Entered, this,
          [this] { Guarded([this] { EnterListSelection(); }); });

  FTreeFrame = new TVNTreeFrame(
      [this](const TZIP& z, TObjectProperties& p) { return FLogix && FLogix->ReadObjectUtf8(z, p); },
      ControlPanel);
  ControlPanel->addWidget(FTreeFrame);
  FTreeFrame->hide();
  connect(FTreeFrame, &TVNTreeFrame::SelectionChanged, this,
          [this] { Guarded([this] { TreeSelectionChanged(); }); });
  connect(FTreeFrame, &TVNTreeFrame::Clicked, this, [this] { Guarded([this] { TreeClicked(); }); });
  connect(FTreeFrame, &TVNTreeFrame::Entered, this,
          [this] { Guarded([this] { EnterTreeSelection(); }); });
  // A folder opened after a change of the sort order gets its children in
  // the new order.
  connect(FTreeFrame->Tree(), &QTreeView::expanded, this,
          [this](const QModelIndex& node) { Guarded([this, node] { FTreeFrame->ResortShown(node); }); });
  // The follower needs both frames, so it is made only after they exist.
  FFollower = std::make_unique<TViewFollower>(*FListFrame, *FTreeFrame);
  // The window filters the events of both views as well as those of the editor's fields.
  for (QWidget* view : {static_cast<QWidget*>(FListFrame->List()),
                        static_cast<QWidget*>(FTreeFrame->Tree())}) {
    view->installEventFilter(this);
  }
}

void TvnForm::BuildStatusBar() {
  // statusBar() creates the bar on its first call. Position and location sit on the left, and the
  // location takes the spare width. The reminders label stays at the right and starts hidden.
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("MainStatusBar"));
  StatusPosition = new QLabel(bar);
  StatusPosition->setObjectName(QStringLiteral("StatusPosition"));
  StatusPosition->setMinimumWidth(60);
  StatusLocation = new QLabel(bar);
  StatusLocation->setObjectName(QStringLiteral("StatusLocation"));
  StatusLocation->setMinimumWidth(50);
  bar->addWidget(StatusPosition);
  bar->addWidget(StatusLocation, 1);
  StatusReminders = new QLabel(bar);
  StatusReminders->setObjectName(QStringLiteral("StatusReminders"));
  bar->addPermanentWidget(StatusReminders);
  StatusReminders->hide();
}

}  // namespace pelinor
