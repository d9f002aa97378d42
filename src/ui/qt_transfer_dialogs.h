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

  // The logic asks here only for the path of the whole-base export. A path
  // is not 1251 text: it is handed over in the file system's own bytes
  // (UTF-8), so folders with any characters work. Caption and prompt are
  // 1251. A path the user leaves as shown comes back byte for byte.
  bool EditName(const std::string& caption, const std::string& prompt,
                std::string& text) override;
  // A Yes/No question naming the existing file (a path, like above).
  bool ConfirmReplace(const std::string& target) override;
  // After the matching dialog, one warning when the edited values hold
  // characters that the base stores as '?'.
  TImportFormResult MatchNotes(const TAttr& imported, const TAttr& current) override;
  bool ConfirmAdd(const TAttr& note, int index, int count,
                  const std::string& folder_name) override;

 private:
  TUserDialogs& dialogs_;
  TNameEditForm& names_;
  TImportForm& match_;
  TImportConfirmForm& confirm_;
};

}  // namespace pelinor
