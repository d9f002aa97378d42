// Dialogs that answer every question of the logic without a person, for the
// crash tables: messages are counted, questions answered No, a password
// prompt answered with password, the transfer
// dialogs accept (keep the proposed name, replace, add every new note) and
// take no matching decision.
#pragma once

#include <string>

#include "logic/transfer_dialogs.h"
#include "logic/user_dialogs.h"

namespace pelinor::testing {

class QuietDialogs : public TUserDialogs {
 public:
  TMsgAnswer MessageBox(const std::string&, const std::string&, TMsgIcon, TMsgButtons buttons) override {
    ++messages;
    return DeclineOf(buttons);
  }
  TMsgAnswer PathMessageBox(const std::string& title, const std::string& text, const std::string&,
                            TMsgIcon icon, TMsgButtons buttons) override {
    return MessageBox(title, text, icon, buttons);
  }
  std::string AskPassword() override { return password; }
  bool ConfirmCreate(const std::string&) override { return true; }
  void DamagedData(const std::string&, const std::string&) override { ++messages; }
  int messages = 0;
  std::string password;  // the answer to a password prompt
};

class QuietTransfer : public TTransferDialogs {
 public:
  bool EditPath(const std::string&, const std::string&, std::string&) override { return true; }
  bool ConfirmReplace(const std::string&) override { return true; }
  TImportFormResult MatchNotes(const TAttr&, const TAttr& current) override {
    return {kDifferentNotes, current.Name, current.Topic, current.Participants, current.Key};
  }
  bool ConfirmAdd(const TAttr&, int, int, const std::string&) override { return true; }
};

}  // namespace pelinor::testing
