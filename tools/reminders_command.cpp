/*
 * Holds the shared body of the reminders and queue commands. RunDueList parses BASE and opens it
 * without the TOpenLists::Skip argument the other commands pass. It then hands either ReminderList
 * or DeletionQueue to PrintDueList. The bool chooses the list, the time column and the command
 * name in the usage message.
 */
#include "base_session.h"

namespace pelinor::cli {

// One line per note of a list: the time that put it there and its path.
void PrintDueList(TGUILogix& logix, TZIPList& list, bool by_reminder, std::ostream& out) {
  for (const TZIP& z : list.GetZIPs()) {
    const TNoteProperties p = logix.GetNoteProperties(z);
    // by_reminder picks the column: the reminder time for the reminders list, the expiry time for
    // the queue.
    out << FormatTime(by_reminder ? p.Reminder : p.Expiry) << "  " << NotePath(logix, z) << '\n';
  }
}

int RunDueList(CommandArgs args, std::ostream& out, std::ostream& err, bool reminders) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 1) {
    err << "Usage: pelinor-cli " << (reminders ? "reminders" : "queue")
        << " BASE [--password-file F]\n";
    return kExitError;
  }
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(parsed.positional[0], false, false, dialogs, err);
  if (!logix) return kExitError;
  // The same flag selects both the list and the time printed for it, so the two always stay
  // paired.
  PrintDueList(*logix, reminders ? logix->ReminderList() : logix->DeletionQueue(), reminders, out);
  return dialogs.failures() > 0 ? kExitError : kExitOk;
}

int RunReminders(CommandArgs args, std::ostream& out, std::ostream& err) {
  return RunDueList(args, out, err, true);
}

}  // namespace pelinor::cli
