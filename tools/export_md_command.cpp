/*
 * Writes the folders and notes directly inside one folder of a base as Markdown files into OUTDIR.
 * It opens the base with TOpenLists::Skip and resolves the optional folder path. It then gathers
 * the children and passes them to ExportMarkdown. The report goes to standard error when the
 * outcome failed and to standard output otherwise, and the exit code follows the same flag.
 */
#include "base_session.h"
#include "logic/markdown_export.h"

namespace pelinor::cli {

int RunExportMarkdown(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 2 && parsed.positional.size() != 3) {
    err << "Usage: pelinor-cli export-md BASE OUTDIR [FOLDER-PATH] [--password-file F]\n";
    return kExitError;
  }
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(parsed.positional[0], false, false, dialogs, err, TOpenLists::Skip);
  if (!logix) return kExitError;
  const std::string folder_path = parsed.positional.size() == 3 ? parsed.positional[2] : "";
  const TZIP folder = FindFolder(*logix, folder_path);
  if (IsNoZIP(folder)) {
    err << "pelinor-cli: no folder " << folder_path << '\n';
    return kExitError;
  }
  TProjector& p = *logix->Projector();
  std::vector<TZIP> objects;
  // Folders are gathered before notes, so the objects vector holds every child folder first. Each
  // kind comes from its own GetChildren call with the second argument false, unlike the export
  // command.
  for (const std::uint8_t kind : {kCellFolder, kCellNote}) {
    const auto children = p.GetChildren(folder, false, kind);
    if (logix->CheckError()) return kExitError;
    objects.insert(objects.end(), children->GetZIPs().begin(), children->GetZIPs().end());
  }
  const TExportOutcome outcome = ExportMarkdown(p, objects, parsed.positional[1]);
  (outcome.Failed ? err : out) << ExportReportText(outcome);
  return outcome.Failed ? kExitError : kExitOk;
}

}  // namespace pelinor::cli
