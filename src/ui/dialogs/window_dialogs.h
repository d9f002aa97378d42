// The windows that the main window asks the user through: the note dialogs,
// the name, sort, output and settings dialogs, the file dialogs, the
// progress window and the desktop's opener. The program implements it with
// the Qt forms (TQtWindowDialogs); tests answer from a script, so every rule
// of the main window runs without a modal window.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/gui_logix.h"
#include "logic/settings.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/date_dialog.h"
#include "ui/common/user_font.h"

namespace pelinor {

class TTreeLoadForm;

// The file an export goes to and the encoding a new file is written in.
struct TExportFileChoice {
  QString file;  // empty when cancelled
  TTextEncoding encoding = TTextEncoding::Utf8;
};

class TWindowDialogs {
 public:
  virtual ~TWindowDialogs() = default;

  // kAnswerYes, kAnswerNo or kAnswerAlways.
  virtual std::uint8_t AskSave() = 0;
  virtual std::uint8_t AskBury() = 0;
  virtual bool EditProperties(TNoteProperties& properties) = 0;
  // mode: kDateExact, kDateCalendar or kDateViewOnly.
  virtual bool ChooseDate(platform::TDateTime& date, std::uint8_t mode) = 0;
  virtual bool ShowAncestors(const TNoteEntry& note, const std::vector<TNoteEntry>& ancestors, TZIP& chosen) = 0;
  virtual bool ShowProgeny(const TNoteEntry& note, const std::vector<TNoteEntry>& progeny, TZIP& chosen) = 0;
  // True only when confirmed with a change; then all three are written.
  virtual bool EditSort(std::uint8_t& sort_by, bool& descending, bool& show_buried) = 0;
  // 0 cancelled, 1 the current note, 2 the current list, 3 the pocket.
  virtual int ChooseOutput(const QString& caption, const QString& prompt) = 0;
  // True on OK; text receives the edited text in every case.
  virtual bool EditName(const QString& caption, const QString& prompt, QString& text) = 0;
  virtual bool EditSettings(TSettingsRec& general, TInterfaceSettings& options,
                            TUserFont& font) = 0;

  // The search dialog: what search finds with the criteria the user
  // confirms, nullptr when cancelled; progress(done, total) while it searches.
  virtual std::unique_ptr<TZIPList> ChooseSelection(const std::vector<std::string>& known_topics,
                                                    const TNoteSearch& search,
                                                    const TSearchProgress& progress) = 0;

  // The splash window proposing the base at path: true when the user (or
  // its timer) chose to open it, false for "Выбрать ...".
  virtual bool ShowSplash(const QString& path) = 0;

  // The password prompt: what was typed (upper case), false when cancelled.
  virtual bool AskPassword(const QString& caption, QString& password) = 0;

  // A base file to open (title given), starting in the folder of proposed
  // (a folder, or a file whose name is filled in); a name that does not
  // exist yet is accepted. Empty when cancelled.
  virtual QString ChooseBaseFile(const QString& title, const QString& proposed) = 0;
  // A text file for the export and its encoding, starting in folder.
  virtual TExportFileChoice ChooseExportFile(const QString& folder) = 0;

  // The progress window of long operations (shown, its line changed, real
  // progress where the work can count it, hidden).
  virtual void ShowProgress(const QString& what) = 0;
  virtual void SetProgress(qint64 done, qint64 total) = 0;
  virtual void HideProgress() = 0;

  // Opens a file or an address with the desktop's opener; false on failure
  // (the desktop has none).
  virtual bool OpenExternally(const QString& target) = 0;
  // Shows a help page (a file) in the program's own help window.
  virtual void ShowHelpPage(const QString& path) = 0;

  // The progress window itself, for the one wait the user may cancel (the
  // download of an update); null where there is none.
  virtual TTreeLoadForm* CancellableProgress() { return nullptr; }
};

// Shows the progress window for the life of the scope.
class TProgressScope {
 public:
  TProgressScope(TWindowDialogs& windows, const QString& what) : FWindows(windows) {
    FWindows.ShowProgress(what);
  }
  ~TProgressScope() { FWindows.HideProgress(); }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  TWindowDialogs& FWindows;
};

}  // namespace pelinor
