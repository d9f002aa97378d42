/*
 * Imports notes from a foreign source into a base. The source is opened and surveyed before the
 * base is opened, so an unreadable source fails without any password prompt. Once the target
 * folder is resolved, ImportForeignNotes does the work with the surveyed note count. Its outcome
 * is printed, and the exit code is success only when the outcome was read and nothing failed.
 */
#include <iostream>

#include "base_session.h"
#include "logic/note_import.h"

namespace pelinor::cli {

int RunImport(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 2 && parsed.positional.size() != 3) {
    err << "Usage: pelinor-cli import BASE SOURCE [FOLDER-PATH] [--password-file F]\n";
    return kExitError;
  }
  std::string problem;
  auto source = OpenForeignSource(parsed.positional[1], problem);
  int notes = 0, folders = 0;
  // OpenForeignSource and Survey both write their reason into problem, so one message covers
  // either failure.
  if (!source || !source->Survey(notes, folders, problem)) {
    err << "pelinor-cli: " << parsed.positional[1] << ": " << problem << '\n';
    return kExitError;
  }
  out << "Found " << source->KindName() << " \"" << source->Title() << "\": " << notes << " note(s), " << folders
      << " folder(s)\n";
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(parsed.positional[0], false, false, dialogs, err, TOpenLists::Skip);
  if (!logix) return kExitError;
  const std::string folder_path = parsed.positional.size() == 3 ? parsed.positional[2] : "";
  const TZIP folder = FindFolder(*logix, folder_path);
  if (IsNoZIP(folder)) {
    err << "pelinor-cli: no folder " << folder_path << '\n';
    return kExitError;
  }
  const TImportOutcome outcome = logix->ImportForeignNotes(folder, *source, notes);
  out << ImportReportText(outcome, ImportFolderName(source->Title()));
  // Both conditions are needed: a source that was not read counts as an error even when Failed is
  // not set.
  return outcome.Read && !outcome.Failed ? kExitOk : kExitError;
}

}  // namespace pelinor::cli
