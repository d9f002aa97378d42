/*
 * Creates a new, empty base file. It pulls out the --no-encrypt flag and takes a single BASE path
 * with an optional --password-file. It refuses a path that already exists, then opens the base
 * with OpenBase's second argument true and sets the password read through the dialogs. Any failure
 * counted by TerminalDialogs turns into an error exit.
 */
#include "base_session.h"
#include "platform/file_system.h"

namespace pelinor::cli {

int RunCreate(CommandArgs args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> rest;
  bool no_encrypt = false;
  for (const std::string& a : args) {
    // The flag takes no value, so it is removed here and ParseArgs only sees the remaining words.
    if (a == "--no-encrypt") no_encrypt = true;
    else rest.push_back(a);
  }
  ParsedArgs parsed;
  if (!ParseArgs(rest, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 1) {
    err << "Usage: pelinor-cli create BASE [--password-file F [--no-encrypt]]\n";
    return kExitError;
  }
  const std::string& path = parsed.positional[0];
  if (platform::posix_file_system().exists(path)) {
    err << "pelinor-cli: " << path << " already exists\n";
    return kExitError;
  }
  const bool with_password = parsed.options.count("--password-file") > 0;
  TerminalDialogs dialogs(err, with_password ? parsed.options["--password-file"] : "");
  auto logix = OpenBase(path, true, false, dialogs, err, TOpenLists::Skip);
  if (!logix || dialogs.failures() > 0) return kExitError;
  if (with_password) {
    std::string password = dialogs.AskPassword();
    if (password.empty()) {
      err << "pelinor-cli: the password file holds no password\n";
      return kExitError;
    }
    // Without --password-file this block is skipped and the base gets no password, so --no-encrypt
    // given alone changes nothing.
    logix->SetPassword(password, no_encrypt ? TProtection::Scrambled : TProtection::Encrypted);
    WipeSecret(password);
    if (dialogs.failures() > 0) return kExitError;
  }
  out << "Created " << path << '\n';
  return kExitOk;
}

}  // namespace pelinor::cli
