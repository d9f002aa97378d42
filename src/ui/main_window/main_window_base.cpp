// The base of the window: opening it at the first showing and on demand,
// the first view after opening, printing and exporting notes, closing, and
// the help pages.
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTimer>

#include "ui/common/data_files.h"
#include "ui/views/list_frame.h"
#include "ui/views/tree_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/view_follower.h"
#include "ui/bridges/qt_print_canvas.h"
#include "ui/common/qt_text.h"
#include "ui/common/ui_texts.h"
#include "ui/update/update_config.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {
bool TvnForm::OpenBase(const std::string& path, bool create) {
  return ReplaceBase(path, create,
                     create ? QStringLiteral("по созданию новой базы данных")
                            : QStringLiteral("по открытию базы данных"));
}

bool TvnForm::ReplaceBase(const std::string& path, bool create, const QString& progress_text) {
  if (FLogix && !SaveNote(true)) return false;
  std::unique_ptr<TGUILogix> opened;
  FOpenFailure = ELogixOpenError::TCause::Failed;
  {
    TProgressScope progress(FWindows, progress_text);
    try {
      opened = std::make_unique<TGUILogix>(path, FUserName, create, FDialogs,
                                           FProgramSettings.General, FProgramSettings.Options,
                                           *BaseFiles);
      opened->ShareSettings(FProgramSettings.General, FProgramSettings.Options);
    } catch (const ELogixOpenError& e) {
      FOpenFailure = e.Cause();
      FOpenFailureText = e.what();
      return false;
    } catch (const EAccessDenied&) {
      return false;
    }
  }
  SetLogix(std::move(opened));
  FDataPath = path;
  UpdateCaption();
  ResetBaseFlags();
  FillTopicList();
  return true;
}

void TvnForm::SetLogix(std::unique_ptr<TGUILogix> logic) {
  FListFrame->SetLogix(nullptr);
  FTreeFrame->SetLogix(nullptr);
  FLogix = std::move(logic);
  if (!FLogix) return;
  FLogix->SetChangeListener(FFollower.get());
  FListFrame->SetLogix(FLogix.get());
  FTreeFrame->SetLogix(FLogix.get());
}

void TvnForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FShownOnce) return;
  FShownOnce = true;
  // After the window has painted once, as a started program does.
  QTimer::singleShot(0, this, [this] { Guarded([this] { FormShow(); }); });
}

void TvnForm::FormShow() {
  ApplyPlacement();
  FProgramSettings.WindowShown = true;
  if (!OpenStartDatabase()) {
    close();
    return;
  }
  ApplyEditorFont();
  UpdateCaption();
  if (FProgramSettings.Placement.WindowState == 1) showMinimized();
  if (FProgramSettings.Placement.WindowState == 2) showMaximized();
  ApplySettings();
  StartupViews();
}

// The base named on the command line, else the last base used, proposed
// by the splash (at most weekly when the user asked so), else chosen in the
// file dialog. False when the user gave up: the program then ends.
bool TvnForm::OpenStartDatabase() {
  SetLogix(nullptr);
  FUserName.clear();
  TInterfaceSettings& options = FProgramSettings.Options;
  const platform::TDateTime now = Now();
  bool skip_splash = options.ShowSplashWeekly && options.SplashLastShowed + 7 > now;
  std::string wanted = FProgramSettings.General.DefaultDataPath;
  if (!FCommandLineBase.empty()) {
    wanted = FCommandLineBase;
    skip_splash = true;
  }
  FDataPath = ResolveBasePath(wanted);
  bool need_dialog = !QFileInfo::exists(FromFilePath(FDataPath));
  if (!need_dialog && !skip_splash) {
    need_dialog = !FWindows.ShowSplash(FromFilePath(FDataPath));
    options.SplashLastShowed = static_cast<std::int32_t>(now);
  }
  for (;;) {
    if (need_dialog) {
      // The proposed base (the default one at a first start) is filled in,
      // so "Открыть" takes it at once.
      const QString chosen = FWindows.ChooseBaseFile(QString::fromUtf8(kChooseBaseTitle),
                                                     FromFilePath(FDataPath));
      if (chosen.isEmpty()) return false;
      FDataPath = ToFilePath(chosen);
    }
    if (OpenBase(FDataPath, false)) return true;
    std::string text = Cp(ui_msg::kCannotStart.text);
    if (FOpenFailure != ELogixOpenError::TCause::Failed) {
      text = Cp(ui_msg::kCannotStartLine) + FOpenFailureText;
    }
    if (FDialogs.MessageBox(Cp(ui_msg::kCannotStart.title), text, TMsgIcon::Warning,
                           TMsgButtons::RetryCancel) != TMsgAnswer::Retry) {
      return false;
    }
    need_dialog = true;
  }
}

void TvnForm::StartupViews() {
  FillTopicList();
  RefreshNoteEditor();
  if (CheckUpdateDue()) return;
  if (AskReminders()) {
    ShowReminders();
  } else if (AskRecycle()) {
    ShowRecycle();
  } else {
    ShowStore();
  }
}

void TvnForm::closeEvent(QCloseEvent* event) {
  bool allowed = false;
  // What raised was told; the window asks as after a failed save.
  if (!Guarded([&] { allowed = CloseQuery(); })) allowed = !StayAfterFailedSave();
  if (allowed) {
    // The base is closed now, not when the program object goes: its lock
    // ends and the file is whole even if the rest of the exit fails.
    SetLogix(nullptr);
    event->accept();
  } else {
    event->ignore();
  }
}

// Settings go back to the store; the edited note is saved. When the note
// could not be saved the user is offered to stay, so its text is not lost.
bool TvnForm::CloseQuery() {
  if (!FDataPath.empty()) FProgramSettings.General.DefaultDataPath = FDataPath;
  if (FProgramSettings.WindowShown) StorePlacement();
  SaveSettings(FProgramSettings);
  return !FLogix || SaveNote(true) || !StayAfterFailedSave();
}

// Staying is the answer that loses nothing, and the one given by default.
bool TvnForm::StayAfterFailedSave() {
  return Show(FDialogs, ui_msg::kNoteKeptOpen, TMsgIcon::Warning, TMsgButtons::YesNo) !=
         TMsgAnswer::No;
}

void TvnForm::PrintOrExport(bool print) {
  if (!FLogix) return;
  const int choice =
      FWindows.ChooseOutput(print ? QStringLiteral("Печать") : QStringLiteral("Экспорт"),
                            print ? QStringLiteral("Выберите, что нужно напечатать:")
                                  : QStringLiteral("Выберите, что нужно экспортировать:"));
  if (choice == 0) return;
  const std::unique_ptr<TZIPList> list = FLogix->OutputList(choice, CurrentObject());
  if (!list) {
    Show(FDialogs, print ? ui_msg::kPrintAmbiguous : ui_msg::kExportAmbiguous,
         TMsgIcon::Information);
    return;
  }
  if (print) {
    if (!SaveNote(true)) return;
    TProgressScope progress(FWindows, QStringLiteral("по печати данных"));
    TQtPrintCanvas canvas({PrintoutPdfPath(FDataPath), true, {}, &FDialogs});
    const QFont font = NoteMemo->font();
    FLogix->PrintNotes(list.get(), {font.family().toStdString(), font.pointSize(), font.bold(),
                               font.italic()},
                       canvas);
    return;
  }
  TExportFileChoice target;
  for (;;) {
    target = FWindows.ChooseExportFile(FolderOf(FDataPath));
    if (target.file.isEmpty()) return;
    if (!QFileInfo::exists(target.file) ||
        Show(FDialogs, ui_msg::kExportAppend, TMsgIcon::Question, TMsgButtons::YesNo) ==
            TMsgAnswer::Yes) {
      break;
    }
  }
  if (!SaveNote(true)) return;
  TProgressScope progress(FWindows, QStringLiteral("по экспорту данных"));
  FLogix->ExportNotes(list.get(), ToFilePath(target.file), target.encoding);
}

// A help page opens with the desktop's opener, or, where the desktop has
// none, in the program's own help window; the web site needs the opener.
void TvnForm::OpenHelp(const QString& name) {
  const QString site = QString::fromStdString(WebSite());
  if (name == site) {
    if (!FWindows.OpenExternally(site)) Show(FDialogs, ui_msg::kHelpFailed, TMsgIcon::Error);
    return;
  }
  const QString page = HelpDir() + QStringLiteral("/") + name;
  if (!QFileInfo::exists(page)) {
    FDialogs.MessageBox(Cp(ui_msg::kHelpMissingTitle),
                        Cp(ui_msg::kHelpMissingText) + WebSite() + Cp(ui_msg::kHelpMissingTail),
                        TMsgIcon::Error, TMsgButtons::Ok);
    return;
  }
  if (!FWindows.OpenExternally(page)) FWindows.ShowHelpPage(page);
}

}  // namespace pelinor
