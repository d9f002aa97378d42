#include "ui/bridges/qt_transfer_dialogs.h"

#include <QString>
#include <QStringList>

#include "logic/logic_texts.h"
#include "logic/outside_base.h"
#include "ui/dialogs/import_confirm_dialog.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/dialogs/name_dialog.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

TMsgAnswer Ask(TUserDialogs& dialogs, const QString& title, const QString& text, TMsgIcon icon,
               TMsgButtons buttons) {
  return dialogs.MessageBox(ToBase(title), ToBase(text), icon, buttons);
}

}  // namespace

TQtTransferDialogs::TQtTransferDialogs(TUserDialogs& dialogs, TNameEditForm& names,
                                       TImportForm& match, TImportConfirmForm& confirm)
    : FDialogs(dialogs), FNames(names), FMatch(match), FConfirm(confirm) {}

bool TQtTransferDialogs::EditPath(const std::string& caption, const std::string& prompt,
                                  std::string& path) {
  const QString shown = FromFilePath(path);
  QString edited = shown;
  const bool ok = FNames.Execute(FromBase(caption), FromBase(prompt), edited);
  // Bytes that are not UTF-8 would not survive the way through QString.
  if (edited != shown) path = ToFilePath(edited);
  return ok;
}

bool TQtTransferDialogs::ConfirmReplace(const std::string& target) {
  return FDialogs.PathMessageBox(Cp("Экспорт базы данных"),
                                 Cp("Файл\r\n%1\r\nуже существует. Заменить его копией базы ?"), target,
                                 TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::Yes;
}

TImportFormResult TQtTransferDialogs::MatchNotes(const TAttr& imported, const TAttr& current) {
  TImportFormResult result = FMatch.Execute(imported, current);
  const std::u32string& unsavable = FMatch.UnsavableCharacters();
  if (!unsavable.empty()) {
    Ask(FDialogs, QString::fromUtf8("Недопустимые символы"), QString::fromStdString(OutsideBaseText(unsavable)),
        TMsgIcon::Warning, TMsgButtons::Ok);
  }
  return result;
}

bool TQtTransferDialogs::ConfirmAdd(const TAttr& note, int index, int count,
                                    const std::string& folder_name) {
  return FConfirm.Execute(note, index, count, folder_name);
}

}  // namespace pelinor
