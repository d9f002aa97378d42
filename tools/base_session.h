// What the commands that work on a base through the logic share: argument
// parsing, the dialogs of a terminal, opening a base and finding folders
// and notes by their backslash paths. Text in and out is UTF-8: names and
// texts of notes and folders go through the logic's UTF-8 calls, so what
// 1251 cannot hold is kept; the logic's own messages are 1251, converted
// here at the edge.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli_command.h"
#include "logic/gui_logix.h"

namespace pelinor::cli {

struct ParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // "--name" -> value
};

// Splits args into positional arguments and "--option value" pairs; false
// (with a message) for an unknown option or one without a value.
bool ParseArgs(CommandArgs args, const std::set<std::string>& known, ParsedArgs& parsed,
               std::ostream& err);

// Message boxes go to the error stream; a warning or error counts as a
// failure of the command. Questions are answered No: a script cannot answer.
// The password comes from a file or from the terminal, without echo.
class TerminalDialogs : public TUserDialogs {
 public:
  TerminalDialogs(std::ostream& err, std::string password_file)
      : err_(err), password_file_(std::move(password_file)) {}
  TMsgAnswer MessageBox(const std::string& title, const std::string& text, TMsgIcon icon,
                        TMsgButtons buttons) override;
  // The path goes out as it is: the terminal takes UTF-8 like the file system.
  TMsgAnswer PathMessageBox(const std::string& title, const std::string& text, const std::string& path,
                            TMsgIcon icon, TMsgButtons buttons) override;
  std::string AskPassword() override;
  bool ConfirmCreate(const std::string& file_name) override;
  void DamagedData(const std::string& text, const std::string& caption) override;

  int failures() const { return failures_; }

 private:
  // title and text in UTF-8.
  TMsgAnswer Say(const std::string& title, const std::string& text, TMsgIcon icon, TMsgButtons buttons);

  std::ostream& err_;
  std::string password_file_;
  int failures_ = 0;
};

// Reads a password from the first line of a file (a CR before the line's
// end is dropped) and converts it to 1251; false, with a message, when the
// file cannot be read.
bool ReadPasswordFile(const std::string& file, std::string& password, std::ostream& err);

// Opens an existing base (or creates a new one) through the logic; nullptr
// after a message when it cannot. A backup is taken only when asked for; a
// command that needs neither the reminder list, the deletion queue nor the
// known topics skips them and so reads only what it uses.
std::unique_ptr<TGUILogix> OpenBase(const std::string& path, bool create_new, bool backup,
                                    TerminalDialogs& dialogs, std::ostream& err,
                                    TOpenLists lists = TOpenLists::Build);

// "A\B" below the root ("" or "\" is the root); _NoZIP when not found.
// Alive objects are preferred to buried ones of the same name.
TZIP FindFolder(TGUILogix& logix, const std::string& utf8_path);
// "A\B\note"; _NoZIP when not found.
TZIP FindNote(TGUILogix& logix, const std::string& utf8_path);

// Every occurrence of `from` (not empty) replaced by `to`.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// "YYYY-MM-DD" or "YYYY-MM-DD hh:mm"; false when it is neither.
bool ParseTime(const std::string& text, TDateTime& time);

// Display helpers (UTF-8).
std::string Utf8(const std::string& cp1251);
// The texts of the logic break their lines with CR LF; a terminal line does not.
std::string OneLine(const std::string& text);
std::string FormatTime(TDateTime time);  // "dd.mm.yyyy hh:nn:ss", "-" for 0
std::string CategoryText(std::uint8_t category);
// The note's path: its folder's location text, a backslash and its name.
std::string NotePath(TGUILogix& logix, const TZIP& note);

}  // namespace pelinor::cli
