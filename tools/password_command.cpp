// password BASE --new-password-file F [--no-encrypt]: sets, changes or
// removes the password of a base. A password encrypts the base unless
// --no-encrypt asks for the scrambled password of old; an empty file
// removes the password (and the encryption). The current password, when
// the base has one, comes from --password-file as for every command.
#include "base_session.h"

namespace pelinor::cli {

int RunPassword(CommandArgs args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> rest;
  bool no_encrypt = false;
  for (const std::string& a : args) {
    if (a == "--no-encrypt") no_encrypt = true;
    else rest.push_back(a);
  }
  ParsedArgs parsed;
  if (!ParseArgs(rest, {"--password-file", "--new-password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 1 || !parsed.options.count("--new-password-file")) {
    err << "Usage: pelinor-cli password BASE --new-password-file F [--no-encrypt]\n"
           "                            [--password-file F]\n";
    return kExitError;
  }
  const std::string& path = parsed.positional[0];
  std::string password;
  if (!ReadPasswordFile(parsed.options["--new-password-file"], password, err)) return kExitError;
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(path, false, false, dialogs, err, TOpenLists::Skip);
  if (!logix) {
    WipeSecret(password);
    return kExitError;
  }
  const bool was_encrypted = logix->Encrypted();
  try {
    logix->SetPassword(password, no_encrypt ? TProtection::Scrambled : TProtection::Encrypted);
  } catch (const std::exception& e) {
    err << "pelinor-cli: " << path << ": " << OneLine(Utf8(e.what())) << '\n';
    WipeSecret(password);
    return kExitError;
  }
  const bool removed = password.empty();
  WipeSecret(password);
  if (dialogs.failures() > 0) return kExitError;
  if (removed) {
    out << "Removed the password of " << path << '\n';
  } else if (logix->Encrypted()) {
    out << "Encrypted " << path << " with the new password\n";
    if (!was_encrypted) {
      out << "Backups made before (the .bak files beside the base) are not encrypted;\n"
             "remove them if they are not needed.\n";
    }
  } else {
    out << "Set the password of " << path << " (not encrypted)\n";
  }
  return kExitOk;
}

}  // namespace pelinor::cli
