/*
 * Maps the logic's transfer dialogs onto four objects taken by reference, which must outlive this
 * one: the message boxes, the name form, the matching form and the add-confirmation form. Each
 * method converts what it needs and hands the call to one of them.
 */
#include "ui/bridges/qt_transfer_dialogs.h"

#include <QString>
#include <QStringList>

#include "logic/logic_texts.h"
#include "ui/dialogs/import_confirm_dialog.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/dialogs/name_dialog.h"
#include "ui/common/qt_text.h"

namespace pelinor {

TQtTransferDialogs::TQtTransferDialogs(TUserDialogs& dialogs, TNameEditForm& names,
                                       TImportForm& match, TImportConfirmForm& confirm)
    : FDialogs(dialogs), FNames(names), FMatch(match), FConfirm(confirm) {}

bool TQtTransferDialogs::EditPath(const std::string& caption, const std::string& prompt,
                                  std::string& path) {
  const QString shown = FromFilePath(path);
  QString edited = shown;
  // The path is written back whenever the text changed, even if the user then cancelled; the
  // caller tells the two cases apart by the returned ok.
  const bool ok = FNames.Execute(FromBase(caption), FromBase(prompt), edited);
  // Bytes that are not UTF-8 would not survive the way through QString.
  if (edited != shown) path = ToFilePath(edited);
  return ok;
}

bool TQtTransferDialogs::ConfirmReplace(const std::string& target) {
  // The path fills %1 in the text. Only an explicit Yes returns true.
  return FDialogs.PathMessageBox(Cp("Экспорт базы данных"),
                                 Cp("Файл\r\n%1\r\nуже существует. Заменить его копией базы ?"), target,
                                 TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::Yes;
}

TImportFormResult TQtTransferDialogs::MatchNotes(const TAttr& imported, const TAttr& current) {
  return FMatch.Execute(imported, current);
}

bool TQtTransferDialogs::ConfirmAdd(const TAttr& note, int index, int count,
                                    const std::string& folder_name) {
  return FConfirm.Execute(note, index, count, folder_name);
}

}  // namespace pelinor
