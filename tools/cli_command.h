// The commands of pelinor-cli: each is one function over its arguments that
// writes to the given streams and returns the process exit status.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace pelinor::cli {

// Exit statuses shared by all commands.
inline constexpr int kExitOk = 0;        // done; for check: the file is sound
inline constexpr int kExitFindings = 1;  // done, and something is wrong with the data
inline constexpr int kExitFailed = 2;    // wrong arguments, or the file cannot be opened
// The commands that work through the logic exit with 1 on any error.
inline constexpr int kExitError = 1;

using CommandArgs = std::span<const std::string>;  // the arguments after the command name

struct Command {
  std::string_view name;
  std::string_view arguments;  // as shown in the usage, e.g. "BASE"
  std::string_view summary;
  int (*run)(CommandArgs args, std::ostream& out, std::ostream& err);
};

// check BASE [--password-file F]: verifies the database file and lists
// what is damaged; an encrypted base's objects are checked with its password.
int RunCheck(CommandArgs args, std::ostream& out, std::ostream& err);

// Commands on a base through the logic; errors go to err with status 1.
int RunCreate(CommandArgs args, std::ostream& out, std::ostream& err);
int RunTree(CommandArgs args, std::ostream& out, std::ostream& err);
int RunShow(CommandArgs args, std::ostream& out, std::ostream& err);
int RunAddFolder(CommandArgs args, std::ostream& out, std::ostream& err);
int RunAddNote(CommandArgs args, std::ostream& out, std::ostream& err);
int RunReminders(CommandArgs args, std::ostream& out, std::ostream& err);
int RunQueue(CommandArgs args, std::ostream& out, std::ostream& err);
int RunSqueeze(CommandArgs args, std::ostream& out, std::ostream& err);
int RunExport(CommandArgs args, std::ostream& out, std::ostream& err);
int RunSync(CommandArgs args, std::ostream& out, std::ostream& err);
int RunImport(CommandArgs args, std::ostream& out, std::ostream& err);
int RunExportMarkdown(CommandArgs args, std::ostream& out, std::ostream& err);
int RunPassword(CommandArgs args, std::ostream& out, std::ostream& err);

}  // namespace pelinor::cli
