// What the logic needs from the user: message boxes, the password prompt and
// the questions and notices of the lower layers. The logic never shows a
// window itself; the user interface (or the command-line tool, or a test)
// implements this interface. All texts are code page 1251, like every string
// below the user interface; the implementation converts them for display.
// File paths are not text of the base: they are the file system's own bytes
// (UTF-8 on this system) and must be shown as they are, never through 1251,
// or a folder named in another script would be shown and handed back wrong.
#pragma once

#include <cstdint>
#include <string>

#include "objectstore/hooks.h"

namespace pelinor {

enum class TMsgIcon { Information, Warning, Error, Question };
enum class TMsgButtons { Ok, YesNo, RetryCancel };
enum class TMsgAnswer { Ok, Yes, No, Retry, Cancel };

// The answer that declines a message with these buttons (what closing it
// without choosing means).
inline TMsgAnswer DeclineOf(TMsgButtons buttons) {
  switch (buttons) {
    case TMsgButtons::YesNo: return TMsgAnswer::No;
    case TMsgButtons::RetryCancel: return TMsgAnswer::Cancel;
    case TMsgButtons::Ok: break;
  }
  return TMsgAnswer::Ok;
}

class TUserDialogs {
 public:
  virtual ~TUserDialogs() = default;
  // A modal message box; returns the button the user pressed.
  virtual TMsgAnswer MessageBox(const std::string& title, const std::string& text, TMsgIcon icon,
                                TMsgButtons buttons) = 0;
  // The password of a protected base as the user typed it.
  virtual std::string AskPassword() = 0;
  // A message box whose text names a file: each "%1" in the 1251 text
  // stands for path, which is shown as the file system names it.
  virtual TMsgAnswer PathMessageBox(const std::string& title, const std::string& text,
                                    const std::string& path, TMsgIcon icon, TMsgButtons buttons) = 0;
  // Whether a missing base file shall be created; file_name is a path.
  virtual bool ConfirmCreate(const std::string& file_name) = 0;
  // The base holds damaged data.
  virtual void DamagedData(const std::string& text, const std::string& caption) = 0;
  // A change of the base waits for the backup taken at opening, which is
  // still being copied: called now and then while it waits (bytes copied,
  // bytes to copy), the last time with done == total. Shows the progress
  // window where there is one.
  virtual void WaitingForBackup(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
};

// Installs the object store's process-wide confirm-create and damaged-data
// hooks so that they reach `dialogs`, for as long as this object lives; the
// hooks it replaced come back when it is destroyed, so scopes may nest.
class TUserHooksScope {
 public:
  explicit TUserHooksScope(TUserDialogs& dialogs);
  ~TUserHooksScope();
  TUserHooksScope(const TUserHooksScope&) = delete;
  TUserHooksScope& operator=(const TUserHooksScope&) = delete;

 private:
  TConfirmCreateHook FPreviousConfirmCreate;
  TDamagedDataHook FPreviousDamagedData;
};

}  // namespace pelinor
