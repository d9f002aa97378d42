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
  // Only who may open the base may squeeze it: the password is checked first.
  if (!OpenBase(path, false, false, dialogs, err)) return kExitError;
  if (!SqueezeBase(path, "", dialogs) || dialogs.failures() > 0) return kExitError;
  out << "Squeezed " << path << "; the old file is kept beside it as a .bak file\n";
  return kExitOk;
}

}  // namespace pelinor::cli
