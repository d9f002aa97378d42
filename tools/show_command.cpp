#include "base_session.h"

namespace pelinor::cli {

// Prints one note found by its backslash path. First come labelled lines for the texts, the
// category and the times, then a blank line and the body. A "Deleted" line appears only for a note
// whose Buried time is set. Failures counted by the dialogs while reading turn into an error exit
// even after output was written.
int RunShow(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 2) {
    err << "Usage: pelinor-cli show BASE NOTE-PATH [--password-file F]\n";
    return kExitError;
  }
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(parsed.positional[0], false, false, dialogs, err, TOpenLists::Skip);
  if (!logix) return kExitError;
  const TZIP note = FindNote(*logix, parsed.positional[1]);
  if (IsNoZIP(note)) {
    err << "pelinor-cli: no note " << parsed.positional[1] << '\n';
    return kExitError;
  }
  std::string text, name, topic, participants;
  logix->GetNoteTextsUtf8(note, text, name, topic, participants);
  const TNoteProperties p = logix->GetNoteProperties(note);
  out << "Name: " << name << '\n'
      << "Topic: " << topic << '\n'
      << "Participants: " << participants << '\n'
      << "Category: " << CategoryText(p.Category) << '\n'
      << "Created: " << FormatTime(p.Created) << '\n'
      << "Modified: " << FormatTime(p.Modified) << '\n'
      << "Reminder: " << FormatTime(p.Reminder) << '\n'
      << "Expiry: " << FormatTime(p.Expiry) << '\n';
  // A zero Buried means the note is not deleted, so the line is left out; the tree command marks
  // such notes the same way.
  if (p.Buried != 0) out << "Deleted: " << FormatTime(p.Buried) << '\n';
  // Windows line ends become plain newlines, e.g. "a\r\nb" prints as "a\nb".
  const std::string body = ReplaceAll(text, "\r\n", "\n");
  out << '\n' << body;
  // This makes the output end with a newline: "text" gets one added, "text\n" is left alone, and
  // an empty body adds nothing after the blank line.
  if (!body.empty() && body.back() != '\n') out << '\n';
  return dialogs.failures() > 0 ? kExitError : kExitOk;
}

}  // namespace pelinor::cli
