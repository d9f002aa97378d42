// Qt's own texts in Russian: the context menus of text fields, the file and
// font dialogs, the standard buttons. Qt's translations come with Qt (the
// Debian package qt6-translations-l10n); they are loaded before the first
// window, since widgets take their texts when they are made.
#pragma once

class QCoreApplication;

namespace pelinor {

// Installs Qt's Russian translation on app and makes Russian the default
// locale (dates and sizes in the file dialog). False when the translation
// file is missing: Qt's texts then stay English.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace pelinor
