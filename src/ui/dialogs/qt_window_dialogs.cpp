/*
 * Implements the window-dialogs interface with Qt forms, each made once in the constructor and
 * reused for every call. Most methods pass their arguments straight to the matching form and
 * return its answer. The date form is shared, so the properties and search forms pick dates
 * through the same window ChooseDate uses. Beyond forwarding, this file remembers the last export
 * encoding, creates the help window on first use and opens external targets through the desktop
 * services.
 */
#include "ui/dialogs/qt_window_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>

#include <QUrl>

#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/date_dialog.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/help_window.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/dialogs/import_confirm_dialog.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/dialogs/name_dialog.h"
#include "ui/dialogs/password_form.h"
#include "ui/dialogs/print_master_dialog.h"
#include "ui/dialogs/progress_window.h"
#include "ui/dialogs/properties_dialog.h"
#include "ui/dialogs/search_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/dialogs/sort_dialog.h"
#include "ui/dialogs/splash_form.h"

namespace pelinor {

// Members are built in declaration order, so FDate exists before FProperties and FSearch take a
// reference to it. The properties and search forms require both dialogs and the date form to
// outlive them.
TQtWindowDialogs::TQtWindowDialogs(TUserDialogs& dialogs)
    : FConfirm(std::make_unique<TNoteEventConfirmForm>()),
      FProgress(std::make_unique<TTreeLoadForm>()),
      FName(std::make_unique<TNameEditForm>()),
      FDate(std::make_unique<TSetDateForm>()),
      FProperties(std::make_unique<TPropertiesEditorForm>(dialogs, *FDate)),
      FHistory(std::make_unique<TNoteHistoryForm>(dialogs)),
      FSort(std::make_unique<TSortSettingsForm>()),
      FPrint(std::make_unique<TPrintMasterForm>()),
      FSettings(std::make_unique<TMainSetForm>(dialogs)),
      FImport(std::make_unique<TImportForm>()),
      FImportConfirm(std::make_unique<TImportConfirmForm>()),
      FSplash(std::make_unique<TSplashForm>()),
      FSearch(std::make_unique<TChooseSelectionForm>(dialogs, *FDate)),
      FPassword(std::make_unique<TAskPasswordForm>()) {}

// Defined here, where every form type is complete, so the unique_ptr members can delete them.
// Members are destroyed in reverse declaration order: the help window first, and the date form
// after the forms that refer to it.
TQtWindowDialogs::~TQtWindowDialogs() = default;

std::uint8_t TQtWindowDialogs::AskSave() { return FConfirm->AskSave(); }
std::uint8_t TQtWindowDialogs::AskBury() { return FConfirm->AskBury(); }

bool TQtWindowDialogs::EditProperties(TNoteProperties& properties) {
  return FProperties->Execute(properties);
}

bool TQtWindowDialogs::ChooseDate(platform::TDateTime& date, std::uint8_t mode) {
  return FDate->Execute(date, mode);
}

bool TQtWindowDialogs::ShowAncestors(const TNoteEntry& note, const std::vector<TNoteEntry>& ancestors,
                                     TZIP& chosen) {
  return FHistory->ShowAncestors(note, ancestors, chosen);
}

bool TQtWindowDialogs::ShowProgeny(const TNoteEntry& note, const std::vector<TNoteEntry>& progeny,
                                   TZIP& chosen) {
  return FHistory->ShowProgeny(note, progeny, chosen);
}

bool TQtWindowDialogs::EditSort(std::uint8_t& sort_by, bool& descending, bool& show_buried) {
  return FSort->Execute(sort_by, descending, show_buried);
}

int TQtWindowDialogs::ChooseOutput(const QString& caption, const QString& prompt) {
  return FPrint->Execute(caption, prompt);
}

bool TQtWindowDialogs::EditName(const QString& caption, const QString& prompt, QString& text) {
  return FName->Execute(caption, prompt, text);
}

bool TQtWindowDialogs::EditSettings(TSettingsRec& general, TInterfaceSettings& options,
                                    TUserFont& font) {
  // The font goes into the form first and comes back only on OK. On Cancel, font keeps its value
  // even if the user picked another font in the dialog.
  FSettings->SetUserFont(font);
  if (!FSettings->Execute(general, options)) return false;
  font = FSettings->UserFont();
  return true;
}

std::unique_ptr<TZIPList> TQtWindowDialogs::ChooseSelection(const std::vector<std::string>& known_topics,
                                                            const TNoteSearch& search,
                                                            const TSearchProgress& progress) {
  return FSearch->Execute(known_topics, search, progress);
}

bool TQtWindowDialogs::ShowSplash(const QString& path) {
  FSplash->SetBasePath(path);
  return FSplash->ShowSplash();
}

bool TQtWindowDialogs::AskPassword(const QString& caption, QString& password) {
  return FPassword->Execute(caption, password);
}

QString TQtWindowDialogs::ChooseBaseFile(const QString& title, const QString& proposed) {
  return RunFileDialog(*NewBaseFileDialog(title, proposed));
}

TExportFileChoice TQtWindowDialogs::ChooseExportFile(const QString& folder) {
  // The dialog opens with the encoding of the last export. It is remembered only when the returned
  // file name is not empty, so a run that yields no file leaves the stored encoding as it was.
  const auto dialog = NewExportFileDialog(folder, FExportEncoding);
  TExportFileChoice choice{RunFileDialog(*dialog), ExportEncodingOf(*dialog)};
  if (!choice.file.isEmpty()) FExportEncoding = choice.encoding;
  return choice;
}

void TQtWindowDialogs::ShowHelpPage(const QString& path) {
  // The help window is created on the first call and reused afterwards.
  if (!FHelp) FHelp = std::make_unique<THelpWindow>();
  FHelp->ShowPage(path);
}

void TQtWindowDialogs::ShowProgress(const QString& what) { FProgress->ShowProgress(what); }
void TQtWindowDialogs::SetProgress(qint64 done, qint64 total) {
  FProgress->SetProgress(done, total);
}
void TQtWindowDialogs::HideProgress() { FProgress->HideProgress(); }

bool TQtWindowDialogs::OpenExternally(const QString& target) {
  // A target containing "://" is taken as a URL as it stands. Anything else, such as
  // /tmp/notes.txt or C:\notes.txt, is treated as a local path and turned into a file URL. The
  // result is whatever the desktop services report for opening it.
  const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target)
                                                            : QUrl::fromLocalFile(target);
  return QDesktopServices::openUrl(url);
}

}  // namespace pelinor
