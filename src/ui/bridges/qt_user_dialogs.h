// The logic's message boxes and questions as Qt windows: QMessageBox with
// Russian button texts, the password prompt, the question whether a missing
// base is to be created, the damaged-data notice.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "logic/user_dialogs.h"

namespace pelinor {

class TQtUserDialogs : public TUserDialogs {
 public:
  // Asks a password with the given caption; false when cancelled. The
  // password comes back in 1251. The program installs its password prompt
  // here.
  using TPasswordPrompt = std::function<bool(const QString& caption, std::string& password)>;
  // Shows how far the opening's backup has come while a change waits for
  // it; the program installs its progress window here.
  using TBackupWait = std::function<void(std::uint64_t done, std::uint64_t total)>;

  TMsgAnswer MessageBox(const std::string& title, const std::string& text, TMsgIcon icon,
                        TMsgButtons buttons) override;
  TMsgAnswer PathMessageBox(const std::string& title, const std::string& text, const std::string& path,
                            TMsgIcon icon, TMsgButtons buttons) override;
  std::string AskPassword() override;
  bool ConfirmCreate(const std::string& file_name) override;
  void DamagedData(const std::string& text, const std::string& caption) override;
  void WaitingForBackup(std::uint64_t done, std::uint64_t total) override {
    if (FBackupWait) FBackupWait(done, total);
  }

  void SetPasswordPrompt(TPasswordPrompt prompt) { FPasswordPrompt = std::move(prompt); }
  void SetBackupWait(TBackupWait wait) { FBackupWait = std::move(wait); }

 private:
  TMsgAnswer ShowBox(const QString& title, const QString& text, TMsgIcon icon, TMsgButtons buttons);

  TPasswordPrompt FPasswordPrompt;
  TBackupWait FBackupWait;
};

}  // namespace pelinor
