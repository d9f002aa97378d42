/*
 * Adds one folder to a base. The last backslash splits the path into an existing parent folder and
 * a new name. The base is opened with a backup and without its lists, and the name must be unique
 * before the folder is created. A warning or error reported through the dialogs also fails the
 * command.
 */
#include "base_session.h"

namespace pelinor::cli {

int RunAddFolder(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 2) {
    err << "Usage: pelinor-cli add-folder BASE PATH [--password-file F]\n";
    return kExitError;
  }
  const std::string& path = parsed.positional[1];
  // "A\B\New" gives the parent "A\B" and the name "New". "New" alone gives an empty parent, which
  // FindFolder resolves to the root. "A\" gives an empty name and is refused.
  const std::size_t cut = path.find_last_of('\\');
  const std::string parent_path = cut == std::string::npos ? std::string() : path.substr(0, cut);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name.empty()) {
    err << "pelinor-cli: the new folder needs a name\n";
    return kExitError;
  }
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(parsed.positional[0], false, true, dialogs, err, TOpenLists::Skip);
  if (!logix) return kExitError;
  const TZIP parent = FindFolder(*logix, parent_path);
  if (IsNoZIP(parent)) {
    err << "pelinor-cli: no folder " << parent_path << '\n';
    return kExitError;
  }
  if (!logix->IsNameUniqueUtf8(parent, name)) {
    if (dialogs.failures() == 0) err << "pelinor-cli: " << path << " already exists\n";
    return kExitError;
  }
  if (IsNoZIP(logix->CreateFolderUtf8(parent, name)) || dialogs.failures() > 0) return kExitError;
  out << "Added folder " << path << '\n';
  return kExitOk;
}

}  // namespace pelinor::cli
