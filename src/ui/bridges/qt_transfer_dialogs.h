// The dialogs of the whole-base export and of the import, over the program's
// forms and message boxes.
#pragma once

#include "logic/transfer_dialogs.h"
#include "logic/user_dialogs.h"

namespace pelinor {

class TNameEditForm;
class TImportForm;
class TImportConfirmForm;

class TQtTransferDialogs : public TTransferDialogs {
 public:
  TQtTransferDialogs(TUserDialogs& dialogs, TNameEditForm& names, TImportForm& match,
                     TImportConfirmForm& confirm);

  // The path of the whole-base export in the name dialog. Bytes that are
  // not UTF-8 come back unchanged when the user leaves the path alone.
  bool EditPath(const std::string& caption, const std::string& prompt,
                std::string& path) override;
  // A Yes/No question naming the existing file (a path, like above).
  bool ConfirmReplace(const std::string& target) override;
  // After the matching dialog, one warning when the edited values hold
  // characters that the base stores as '?'.
  TImportFormResult MatchNotes(const TAttr& imported, const TAttr& current) override;
  bool ConfirmAdd(const TAttr& note, int index, int count,
                  const std::string& folder_name) override;

 private:
  TUserDialogs& FDialogs;
  TNameEditForm& FNames;
  TImportForm& FMatch;
  TImportConfirmForm& FConfirm;
};

}  // namespace pelinor
