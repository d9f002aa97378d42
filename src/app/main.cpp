// Pelinor: the application object, the windows, the loop.
#include <QApplication>
#include <QFileInfo>

#include "objectstore/messages.h"
#include "ui/main_window/main_window.h"
#include "ui/common/object_icons.h"
#include "ui/common/qt_text.h"
#include "ui/common/qt_translations.h"
#include "ui/bridges/qt_transfer_dialogs.h"
#include "ui/bridges/qt_user_dialogs.h"
#include "ui/dialogs/password_form.h"
#include "ui/dialogs/qt_window_dialogs.h"

// Every object below lives on main's stack until exec returns, and the dialogs, windows and main
// window hold references to one another.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  pelinor::InstallQtTranslations(app);
  QApplication::setOrganizationName(QStringLiteral("Tarvik"));
  QApplication::setApplicationName(QStringLiteral("Pelinor"));
  QApplication::setWindowIcon(pelinor::ProgramIcon());
  pelinor::SetMessageLanguage(pelinor::kLanguageRussian);

  pelinor::TProgramSettings settings;
  // LoadSettings fills settings and returns a help page to open at start; an empty string opens
  // none.
  const std::string help_page = pelinor::LoadSettings(settings);
  pelinor::TQtUserDialogs dialogs;
  pelinor::TQtWindowDialogs windows(dialogs);
  // Returns false when the password window is cancelled. Otherwise the typed text is converted
  // into password and then handed to WipeTyped.
  dialogs.SetPasswordPrompt([&windows](const QString& caption, std::string& password) {
    QString typed;
    if (!windows.AskPassword(caption, typed)) return false;
    password = pelinor::ToBase(typed);
    pelinor::WipeTyped(typed);
    return true;
  });
  // The progress window while a change waits for the opening's backup; the
  // last call (done == total) hides it.
  dialogs.SetBackupWait([&windows, showing = false](std::uint64_t done, std::uint64_t total) mutable {
    if (!showing) windows.ShowProgress(QStringLiteral("по созданию резервной копии"));
    // A call with done below total keeps the window shown. For example, (0,100) shows it, (40,100)
    // only updates it, and (100,100) sets it and hides it. A first call with done equal to total
    // shows and hides the window at once.
    showing = done < total;
    windows.SetProgress(static_cast<qint64>(done), static_cast<qint64>(total));
    if (!showing) windows.HideProgress();
  });
  pelinor::TQtTransferDialogs transfer(dialogs, windows.NameForm(), windows.ImportForm(),
                                       windows.ImportConfirmForm());
  pelinor::TvnForm window(settings, dialogs, windows, transfer);
  // A base named on the command line is taken from the current folder.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) {
    // Only the first argument is used; QFileInfo resolves a relative name against the current
    // folder.
    window.SetCommandLineBase(pelinor::ToFilePath(QFileInfo(arguments.at(1)).absoluteFilePath()));
  }
  if (!help_page.empty()) window.OpenHelp(QString::fromStdString(help_page));
  window.show();
  // The program's exit code is the one the event loop returns.
  return QApplication::exec();
}
