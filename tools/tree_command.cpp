/*
 * Prints the whole folder tree of a base. A line holding a single backslash stands for the root.
 * PrintFolder then walks depth-first from GetRootFolder, two spaces per level. In each folder the
 * subfolders come first, each name ending in a backslash with its contents beneath it, then the
 * notes with their category. Deleted folders and notes are marked.
 */
#include "base_session.h"

namespace pelinor::cli {
namespace {

void PrintFolder(TGUILogix& logix, const TZIP& folder, int depth, std::ostream& out) {
  // At depth 1 the indent is 2 spaces, so the root's children sit two spaces under the backslash
  // line, and their children four.
  const std::string indent(2 * depth, ' ');
  auto folders = logix.GetFolderContents(folder, kKindFolders);
  for (const TZIP& f : folders->GetZIPs()) {
    out << indent << logix.GetObjectNameUtf8(f) << '\\'
        << (logix.IsAlive(f) ? "" : " (deleted)") << '\n';
    // The recursion runs before this folder's notes are listed, so a subfolder's contents appear
    // directly under its name.
    PrintFolder(logix, f, depth + 1, out);
  }
  auto notes = logix.GetFolderContents(folder, kKindNotes);
  for (const TZIP& n : notes->GetZIPs()) {
    const TNoteProperties p = logix.GetNoteProperties(n);
    // A note counts as deleted when its Buried time is non-zero, while a folder is tested with
    // IsAlive.
    out << indent << logix.GetObjectNameUtf8(n) << "  [" << CategoryText(p.Category) << ']'
        << (p.Buried != 0 ? " (deleted)" : "") << '\n';
  }
}

}  // namespace

int RunTree(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 1) {
    err << "Usage: pelinor-cli tree BASE [--password-file F]\n";
    return kExitError;
  }
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(parsed.positional[0], false, false, dialogs, err, TOpenLists::Skip);
  if (!logix) return kExitError;
  out << "\\\n";
  PrintFolder(*logix, logix->GetRootFolder(), 1, out);
  return dialogs.failures() > 0 ? kExitError : kExitOk;
}

}  // namespace pelinor::cli
