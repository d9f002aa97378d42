// The main window's dialogs as Qt windows: one instance of each form for the
// whole run, as the program creates them at start.
#pragma once

#include <memory>

#include "ui/dialogs/window_dialogs.h"

namespace pelinor {

// Forward declarations are enough because the forms are held only through unique_ptr and the
// destructor is defined in the source file, where the complete types are included.
class TImportConfirmForm;
class TImportForm;
class TMainSetForm;
class TAskPasswordForm;
class TChooseSelectionForm;
class TNameEditForm;
class TSplashForm;
class TNoteEventConfirmForm;
class TNoteHistoryForm;
class TPrintMasterForm;
class TPropertiesEditorForm;
class TSetDateForm;
class TSortSettingsForm;
class TTreeLoadForm;
class THelpWindow;

// Owns one instance of each form for its whole lifetime, so a form keeps its state between calls,
// such as the search criteria last entered.
class TQtWindowDialogs : public TWindowDialogs {
 public:
  // dialogs must outlive this object: it is passed on to the forms, and the properties and search
  // forms keep a reference to it.
  explicit TQtWindowDialogs(TUserDialogs& dialogs);
  // Declared here but defined where the form types are complete.
  ~TQtWindowDialogs() override;

  std::uint8_t AskSave() override;
  std::uint8_t AskBury() override;
  bool EditProperties(TNoteProperties& properties) override;
  bool ChooseDate(platform::TDateTime& date, std::uint8_t mode) override;
  bool ShowAncestors(const TNoteEntry& note, const std::vector<TNoteEntry>& ancestors, TZIP& chosen) override;
  bool ShowProgeny(const TNoteEntry& note, const std::vector<TNoteEntry>& progeny, TZIP& chosen) override;
  bool EditSort(std::uint8_t& sort_by, bool& descending, bool& show_buried) override;
  int ChooseOutput(const QString& caption, const QString& prompt) override;
  bool EditName(const QString& caption, const QString& prompt, QString& text) override;
  bool EditSettings(TSettingsRec& general, TInterfaceSettings& options, TUserFont& font) override;
  std::unique_ptr<TZIPList> ChooseSelection(const std::vector<std::string>& known_topics,
                                                    const TNoteSearch& search,
                                                    const TSearchProgress& progress) override;
  bool ShowSplash(const QString& path) override;
  bool AskPassword(const QString& caption, QString& password) override;
  QString ChooseBaseFile(const QString& title, const QString& proposed) override;
  TExportFileChoice ChooseExportFile(const QString& folder) override;
  void ShowProgress(const QString& what) override;
  void SetProgress(qint64 done, qint64 total) override;
  void HideProgress() override;
  bool OpenExternally(const QString& target) override;
  void ShowHelpPage(const QString& path) override;
  // Non-owning pointer to the same form that ShowProgress, SetProgress and HideProgress drive; it
  // stays valid as long as this object lives.
  TTreeLoadForm* CancellableProgress() override { return FProgress.get(); }

  // The forms the import and the whole-base copy use too.
  TNameEditForm& NameForm() const { return *FName; }
  TImportForm& ImportForm() const { return *FImport; }
  TImportConfirmForm& ImportConfirmForm() const { return *FImportConfirm; }

 private:
  // This order is the order of construction: FDate must stay above FProperties and FSearch, which
  // receive *FDate in the constructor.
  std::unique_ptr<TNoteEventConfirmForm> FConfirm;
  std::unique_ptr<TTreeLoadForm> FProgress;
  std::unique_ptr<TNameEditForm> FName;
  std::unique_ptr<TSetDateForm> FDate;
  std::unique_ptr<TPropertiesEditorForm> FProperties;
  std::unique_ptr<TNoteHistoryForm> FHistory;
  std::unique_ptr<TSortSettingsForm> FSort;
  std::unique_ptr<TPrintMasterForm> FPrint;
  std::unique_ptr<TMainSetForm> FSettings;
  std::unique_ptr<TImportForm> FImport;
  std::unique_ptr<TImportConfirmForm> FImportConfirm;
  std::unique_ptr<TSplashForm> FSplash;
  std::unique_ptr<TChooseSelectionForm> FSearch;
  std::unique_ptr<TAskPasswordForm> FPassword;
  std::unique_ptr<THelpWindow> FHelp;  // made when first needed
  // The encoding of the last export: the next one proposes it again.
  TTextEncoding FExportEncoding = TTextEncoding::Utf8;
};

}  // namespace pelinor
