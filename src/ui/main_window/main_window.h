// TvnForm: the one main window. The left half is the note editor with its
// vertical tool bar, the right half (ControlPanel) shows one frame at a time.
// Every command is a row of one table (its ids in ui/commands.h); menus and
// buttons are bound to its actions, and UpdateActions decides what is
// enabled everywhere. The window
// owns the logic object of the open base and turns commands into calls on it.
//
// The class is split over files by concern:
//   main_window.cpp           construction: editor, tool bar, frames, menus
//   main_window_actions.cpp   the command table, UpdateActions, key handling
//   main_window_focus.cpp     the part the user works in, a command's target
//   main_window_notes.cpp     the edited note: save, navigation, properties
//   main_window_places.cpp    places, folders, burying, the list frame
//   main_window_views.cpp     frames, view modes, caption, status bar
//   main_window_settings.cpp  settings dialogs, ApplySettings, geometry
//   main_window_base.cpp      opening the base, closing, printing, help
//   main_window_update.cpp    the update by Internet and its reminder
#pragma once

#include <QMainWindow>
#include <QModelIndex>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "ui/main_window/command_table.h"
#include "ui/desktop/settings_store.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class QAbstractButton;

namespace pelinor {

class TBatchRefusals;
class TTransferDialogs;
class TBridgeDialogs;
class THotKey;
class TSysTray;
class TVNListFrame;
class TVNTreeFrame;
class TVNReminder;
class TVNRecycle;
class TViewFollower;
class TWindowDialogs;

inline constexpr std::uint8_t kStoreView = 0;
inline constexpr std::uint8_t kReminderView = 1;
inline constexpr std::uint8_t kRecycleView = 2;

// The part of the window the keyboard focus is in, as the commands see it.
enum class TFocusPart { Other, Editor, List, Tree };

// What a command works on: the part the focus was in when the command was
// given, the object that part showed (the edited note, the list's or the
// tree's selected row) and the folder (the place the list shows, the
// tree's selected node).
struct TCommandTarget {
  TFocusPart Part = TFocusPart::Other;
  TZIP Object;
  TZIP Folder;
};

// What the caption and the status bar say while reminders wait.
QString RemindersWaitingText(int count);

class TvnForm : public QMainWindow {
  Q_OBJECT
 public:
  TvnForm(TProgramSettings& settings, TUserDialogs& dialogs, TWindowDialogs& windows,
          TTransferDialogs& transfer, QWidget* parent = nullptr);
  ~TvnForm() override;

  // --- The base ------------------------------------------------------------
  // The base named on the command line: opened at the first showing
  // instead of the last base.
  void SetCommandLineBase(const std::string& path) { FCommandLineBase = path; }
  // Opens path (creating it when create) as the window's base and shows the
  // first view; the base open before stays open when this fails. True when
  // the base was opened.
  bool OpenBase(const std::string& path, bool create);
  // The commands on whole bases (main_window_bases.cpp).
  void ChangeDatabase();
  void CreateDatabase();
  void SqueezeBase();
  void ImportBase();
  // Tells the user and is true when file is the base open in this window.
  bool OpenHere(const QString& file);
  void SetPassword();
  void RemovePassword();
  // The import from a folder or another program and the export to a folder
  // of Markdown files (main_window_bridges.cpp), with the dialogs of
  // Bridges (Qt's own while it is unset; tests set theirs).
  void ImportFromOtherProgram();
  void ExportToMarkdown();
  TBridgeDialogs* Bridges = nullptr;
  TGUILogix* Logix() const { return FLogix.get(); }
  const std::string& DataPath() const { return FDataPath; }

  // --- Operations of the design --------------------------------------------
  // Copies the editor into the logic and stores the note when it changed
  // (asking first when confirm and the settings say so). False when the
  // note could not be stored or the user stopped: then the command that
  // wanted to leave the note must stay, so no typed text is lost.
  bool SaveNote(bool confirm);
  // The object the command being run was given on (when no command runs,
  // the one the focus shows now).
  TZIP CurrentObject() const;
  bool RequireNote(bool allow_new);
  void RefreshNoteEditor();
  void UpdateActions();
  void UpdateCaption();
  void ShowPlace(TZIP place);
  void SelectNote(const TZIP& note);
  void SetActiveFrame(QWidget* frame);
  void SetViewMode(std::uint8_t mode);
  void ShowStore();
  void ShowReminders();
  void ShowRecycle();
  // Announces the reminders that came due since the last tick of the reminder timer: a
  // tray message, and the caption and status bar say they are waiting.
  void AnnounceRemindersComingDue();
  void BuryResurrect(const TZIP& z);
  void ResetBaseFlags();
  void FillTopicList();
  void OpenHelp(const QString& name);
  void NewNote(bool progeny);
  void NextNote();
  void PrevNote();
  void CreateFolder();
  void RenameFolder();
  void ApplySettings();
  void ApplyEditorFont();
  // Fills the tree frame from the base, with the progress window, and warns
  // about a big base that scans slowly.
  void ScanTree();
  // Lets the next slow scan of a big base warn again (the warning is given
  // once per run).
  static void ResetSizeWarning();

  // The clock of every "now" of the window and the millisecond counter that
  // times a scan (tests set them).
  std::function<platform::TDateTime()> Now;
  std::function<qint64()> Ticks;
  // The file system the window opens its bases on (tests give a faulty one).
  platform::FileSystem* BaseFiles = &platform::posix_file_system();

  // The update by Internet (main_window_update.cpp): downloads, checks and
  // opens the update of url, telling every outcome; true when the update
  // was opened and the program is to end. Unset, the update flow runs in
  // the progress window; tests set their own.
  std::function<bool(const std::string& url)> RunUpdate;

  // --- For the program and the tests ---------------------------------------
  QAction* Action(const QString& name) const;
  TSysTray* Tray() const { return SysTray; }
  // Brings the window back from the tray or the task bar, in front.
  void RestoreWindow();
  TVNListFrame* ListFrame() const { return FListFrame; }
  TVNTreeFrame* TreeFrame() const { return FTreeFrame; }
  TVNReminder* ReminderFrame() const { return FReminderFrame; }
  TVNRecycle* RecycleFrame() const { return FRecycleFrame; }
  QWidget* ActiveFrame() const { return FActiveFrame; }
  std::uint8_t ViewMode() const { return FViewMode; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Construction (main_window.cpp).
  void BuildEditor();
  void BuildToolPanel();
  void BuildFrames();
  void BuildMenus();
  void BuildStatusBar();

  // Actions (main_window_actions.cpp).
  void CreateActions();
  void BindButton(QAbstractButton* button, const char* action);
  bool FocusInEditor() const { return FFocusPart == TFocusPart::Editor; }
  bool EditorHandlesKey(QObject* field, int key, Qt::KeyboardModifiers modifiers);
  // Runs a command; an exception becomes the error box and the window stays,
  // and damage met in the base is told once, after the command. False when
  // it raised.
  bool Guarded(const std::function<void()>& command);

  // Focus and targets (main_window_focus.cpp).
  TFocusPart PartOf(const QWidget* widget) const;
  void FocusMoved(QWidget* now);
  TCommandTarget FocusedTarget() const;
  TCommandTarget Target() const;
  // Runs a command of the menus, buttons or keys with its target taken now.
  void RunCommand(const std::function<void()>& command);

  // Notes (main_window_notes.cpp).
  void CopyEditorIntoLogic();
  // Loads the edited note's exact texts into the four fields. stored: the
  // note text exactly as the base holds it (after a save); else a note text
  // that saves to the same text keeps what the user typed.
  void LoadEditorFields(bool stored);
  void ChangeProperties();
  void SetCategory(std::uint8_t category);
  void SetReminderCommand(int days);  // 0 none, -1 exact
  void SetExpiryCommand(int days);
  bool PropertyTarget(TZIP& target);
  void StoreProperties(const TZIP& target, const TNoteProperties& properties);
  void CallCalendar();
  void ChooseRelated(bool ancestors);
  void ChangeAttachments();

  // Places (main_window_places.cpp).
  void OpenListSelection();
  void EnterListSelection();
  void BuryResurrectCommand();
  void BuryResurrectFolderCommand();
  void BuryResurrectNoteCommand();

  // The reminder and deletion-queue views (main_window_queues.cpp).
  // One step of a view: the note shown is postponed or buried, then the
  // next one shown. batch: the step is one of a loop over the rest of the
  // list, whose refusals it tells instead of showing them one by one.
  // False when the step stopped (nothing done, or the user chose to stop).
  using TViewStep = bool (TvnForm::*)(TBatchRefusals* batch);
  bool PostponeReminder(TBatchRefusals* batch = nullptr);
  void PostponeAllReminders();
  bool PostponeDeletion(TBatchRefusals* batch = nullptr);
  void PostponeAllDeletions();
  bool BuryQueued(TBatchRefusals* batch = nullptr);
  void BuryAllQueued();
  bool SkipRefused(TBatchRefusals& batch, const TMessage& reason);
  // Runs step while the view mode stays; stops when a step stops or leaves
  // the note where it was (a save the user declined). The refusals met are
  // told once at the end.
  void RepeatInView(std::uint8_t mode, const QString& progress, TViewStep step);
  void LookReminders();
  void LookRecycle();

  // The pocket (main_window_pocket.cpp).
  void AddToPocket(const TZIP& z);
  void AddToPocketCommand();
  void AddNoteToPocketCommand();
  void ClearPocket();
  void RemoveFromPocketCommand();
  void RemoveFromPocket(const TZIP& z);
  void ReachPocketOrigin();
  void LookPocket();
  void InsertFromPocketCommand();
  void InsertPocketContent(const TZIP& folder);
  // The search (main_window_search.cpp).
  void ChooseSelection();
  void TellHiddenFound(TZIPList& found);
  // The folder the list shows or the tree's selected node, by the focus
  // when the command was given.
  TZIP FocusedFolder() const { return Target().Folder; }

  // The tree (main_window_tree.cpp).
  void SizeCheck(std::size_t entries, qint64 elapsed_ms);
  void TreeSelectionChanged();
  void TreeClicked();
  void EnterTreeSelection();

  // Views (main_window_views.cpp).
  // The settings in force: the logic's copies while a base is open, else
  // the program's records.
  const TSettingsRec& GeneralSettings() const;
  const TInterfaceSettings& InterfaceSettings() const;
  // A message the user may switch off (MinimalDialogs): suppressed, it
  // counts as answered Yes.
  TMsgAnswer ShowQuiet(const TMessage& message, TMsgIcon icon,
                       TMsgButtons buttons = TMsgButtons::Ok);
  bool AskRecycle();
  bool AskReminders();
  void UpdateStatusBar();
  void SetRemindersWaiting(int count);
  void UpdatePropertyChecks();

  // Settings (main_window_settings.cpp).
  void ApplyTrayAndHotKey();
  void MainSettings();
  void SortSettings();
  void ApplyPlacement();
  void StorePlacement();

  // The update by Internet (main_window_update.cpp). Both return true when
  // the update was opened and the window is closing.
  bool UpdateByInet();
  bool CheckUpdateDue();

  // Base (main_window_base.cpp).
  void FormShow();
  bool OpenStartDatabase();
  void StartupViews();
  void PrintOrExport(bool print);
  // Replaces the logic object by one opened on path; the old one stays when
  // this fails (FOpenFailure says why). progress: the progress window's line.
  bool ReplaceBase(const std::string& path, bool create, const QString& progress);
  // Makes logic (null: none) the window's logic object: the frames show its
  // base and follow its changes. The old object is closed first.
  void SetLogix(std::unique_ptr<TGUILogix> logic);
  bool CloseQuery();
  // After the note could not be saved at closing: true when the user stays.
  bool StayAfterFailedSave();

  TProgramSettings& FProgramSettings;
  TUserDialogs& FDialogs;
  TWindowDialogs& FWindows;
  TTransferDialogs& FTransfer;

  // Declared before the logic object, which reports to it while it lives.
  std::unique_ptr<TViewFollower> FFollower;
  std::unique_ptr<TGUILogix> FLogix;
  std::uint8_t FViewMode = kStoreView;
  // The part the user works in: the last of the editor, the list, the tree
  // or another widget of this window that had the focus.
  TFocusPart FFocusPart = TFocusPart::Other;
  QMetaObject::Connection FFocusConnection;
  // The target of the command being run.
  std::optional<TCommandTarget> FCommandTarget;
  bool FRemindersSeen = false;
  // Reminders announced during the run and not yet looked at.
  int FRemindersWaiting = 0;
  bool FRecycleSeen = false;
  QWidget* FActiveFrame = nullptr;
  bool FAutoRecycleDone = false;
  std::string FDataPath;
  std::string FUserName;
  std::string FCommandLineBase;
  // Why the last base could not be opened (ReplaceBase), and its text (1251).
  ELogixOpenError::TCause FOpenFailure = ELogixOpenError::TCause::Failed;
  std::string FOpenFailureText;
  bool FShownOnce = false;
  // The lower layers' questions reach this window's dialogs while it lives.
  std::unique_ptr<TUserHooksScope> FHooks;

  // What the editor fields showed when the note was loaded: a field is
  // copied into the logic only when the user changed it.
  std::array<QString, 4> FLoadedTexts;

  // Widgets.
  QSplitter* Splitter2 = nullptr;
  QWidget* LeftPanel = nullptr;
  QWidget* NotePanel = nullptr;
  QWidget* ToolPanel = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* Panel4 = nullptr;
  QLineEdit* NoteNameEdit = nullptr;
  QComboBox* NoteTopicEdit = nullptr;
  QLineEdit* NoteParticipantsEdit = nullptr;
  QPlainTextEdit* NoteMemo = nullptr;
  QWidget* NoteInfoPanel = nullptr;
  QLabel* CrModInfoLabel = nullptr;
  QWidget* NoteAttachsPanel = nullptr;
  QWidget* NotePropertiesPanel = nullptr;
  QStackedWidget* ControlPanel = nullptr;
  TVNListFrame* FListFrame = nullptr;
  TVNTreeFrame* FTreeFrame = nullptr;
  TVNReminder* FReminderFrame = nullptr;
  TVNRecycle* FRecycleFrame = nullptr;
  QLabel* StatusPosition = nullptr;
  QLabel* StatusLocation = nullptr;
  QLabel* StatusReminders = nullptr;
  QTimer* ReminderTimer = nullptr;
  TSysTray* SysTray = nullptr;
  QMenu* FTrayMenu = nullptr;
  THotKey* FHotKey = nullptr;
  std::map<QString, QToolButton*> FToolButtons;
  // The command table (CreateActions) and its actions by id.
  std::vector<TCommandRow> FCommands;
  std::map<QString, QAction*> FActions;
  std::map<QString, QAction*> FMenuItems;  // the menus' separators, by objectName
  std::map<QString, QMenu*> FMenus;
};

}  // namespace pelinor
