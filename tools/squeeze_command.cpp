#include "base_session.h"

namespace pelinor::cli {

int RunSqueeze(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 1) {
    err << "Usage: pelinor-cli squeeze BASE [--password-file F]\n";
    return kExitError;
  }
  const std::string& path = parsed.positional[0];
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  // Only who may open the base may squeeze it: the password is checked
  // first; an encrypted base is squeezed with the key it made.
  auto logix = OpenBase(path, false, false, dialogs, err, TOpenLists::Skip);
  if (!logix) return kExitError;
  const std::shared_ptr<const TSealKey> key = logix->SealKey();
  logix.reset();
  if (!SqueezeBase(path, "", dialogs, platform::posix_file_system(), key) || dialogs.failures() > 0)
    return kExitError;
  out << "Squeezed " << path << "; the old file is kept beside it as a .bak file\n";
  return kExitOk;
}

}  // namespace pelinor::cli
