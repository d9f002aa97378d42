#include "base_session.h"

namespace pelinor::cli {

int RunExport(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 2 && parsed.positional.size() != 3) {
    err << "Usage: pelinor-cli export BASE OUT.txt [FOLDER-PATH] [--password-file F]\n";
    return kExitError;
  }
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(parsed.positional[0], false, false, dialogs, err);
  if (!logix) return kExitError;
  const std::string folder_path = parsed.positional.size() == 3 ? parsed.positional[2] : "";
  const TZIP folder = FindFolder(*logix, folder_path);
  if (IsNoZIP(folder)) {
    err << "pelinor-cli: no folder " << folder_path << '\n';
    return kExitError;
  }
  auto notes = logix->Projector()->GetChildren(folder, true, kKindNotes);
  if (logix->CheckError()) return kExitError;
  const int count = notes->Count();
  logix->ExportNotes(notes.get(), parsed.positional[1]);
  if (dialogs.failures() > 0) return kExitError;
  out << "Exported " << count << " note(s) to " << parsed.positional[1] << '\n';
  return kExitOk;
}

}  // namespace pelinor::cli
