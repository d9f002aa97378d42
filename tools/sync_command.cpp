// sync BASE OTHER: the import from another base without a person. Pairs
// that would need the matching dialog count as different notes; notes found
// only in OTHER are added only when asked for.
#include <filesystem>

#include "base_session.h"
#include "logic/import_notes.h"
#include "logic/logic_texts.h"

namespace pelinor::cli {
namespace {

// Answers the import dialogs with no person present. It never edits a path and never confirms a
// replace. Every proposed pair is treated as different notes, keeping the current note's name,
// topic, participants and key. Additions are confirmed only when --add-new was given.
class ScriptTransfer : public TTransferDialogs {
 public:
  explicit ScriptTransfer(bool add_new) : add_new_(add_new) {}
  bool EditPath(const std::string&, const std::string&, std::string&) override { return false; }
  bool ConfirmReplace(const std::string&) override { return false; }
  // Returning kDifferentNotes means no pair is ever merged; the current note's attributes are
  // passed back unchanged.
  TImportFormResult MatchNotes(const TAttr&, const TAttr& current) override {
    return {kDifferentNotes, current.Name, current.Topic, current.Participants, current.Key};
  }
  // This is the only answer that depends on the command line.
  bool ConfirmAdd(const TAttr&, int, int, const std::string&) override { return add_new_; }

 private:
  bool add_new_;
};

// The other base, read through a projector of its own after its password
// was checked like at any opening; nullptr after a message when it cannot.
std::unique_ptr<TProjector> OpenOther(const std::string& path, TerminalDialogs& dialogs,
                                      std::ostream& err) {
  // Checking existence first gives a missing file its own message instead of the generic "cannot
  // be opened".
  if (!platform::posix_file_system().exists(path)) {
    err << "pelinor-cli: no base " << path << '\n';
    return nullptr;
  }
  TOtherBaseFailure failure = TOtherBaseFailure::None;
  std::unique_ptr<TProjector> other = OpenOtherBase(path, "", dialogs, failure);
  // The message depends on the failure kind. The projector is returned as OpenOtherBase produced
  // it, and RunSync stops when it is nullptr.
  switch (failure) {
    case TOtherBaseFailure::None:
      break;
    case TOtherBaseFailure::CannotOpen:
      err << "pelinor-cli: " << path << ": cannot be opened as a base\n";
      break;
    case TOtherBaseFailure::NoPassword:
      err << "pelinor-cli: " << path << " has a password; give it with --other-password-file\n";
      break;
    case TOtherBaseFailure::WrongPassword:
      err << "pelinor-cli: " << path << ": wrong password\n";
      break;
  }
  return other;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // The error_code overload does not throw. When either path cannot be examined, for example when
  // OTHER does not exist, it returns false and the sync goes on, so OpenOther reports the missing
  // file later.
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

int RunSync(CommandArgs args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> rest;
  bool add_new = false;
  for (const std::string& a : args) {
    // --add-new takes no value, so it is removed before ParseArgs, like --no-encrypt in create and
    // password.
    if (a == "--add-new") add_new = true;
    else rest.push_back(a);
  }
  ParsedArgs parsed;
  if (!ParseArgs(rest, {"--password-file", "--other-password-file"}, parsed, err)) {
    return kExitError;
  }
  if (parsed.positional.size() != 2) {
    err << "Usage: pelinor-cli sync BASE OTHER [--add-new] [--password-file F]\n"
           "                        [--other-password-file F]\n";
    return kExitError;
  }
  const std::string& base_path = parsed.positional[0];
  const std::string& other_path = parsed.positional[1];
  // This is checked before either base is opened, so a sync of a file with itself never reaches a
  // password prompt.
  if (SameFile(base_path, other_path)) {
    err << "pelinor-cli: " << other_path << " is the base itself\n";
    return kExitError;
  }
  TerminalDialogs dialogs(err, parsed.options["--password-file"]);
  auto logix = OpenBase(base_path, false, true, dialogs, err);
  if (!logix) return kExitError;
  // The other base has its own password file and dialogs, so its failures are counted apart from
  // the base's. hooks is built with other_dialogs before OpenOther and lives until RunSync
  // returns.
  TerminalDialogs other_dialogs(err, parsed.options["--other-password-file"]);
  TUserHooksScope hooks(other_dialogs);
  auto other = OpenOther(other_path, other_dialogs, err);
  if (!other) return kExitError;

  ScriptTransfer transfer(add_new);
  TImportCounts counts;
  std::unique_ptr<TZIPList> updated;
  // Any exception from ImportNotes ends the command with its message; nothing after the try runs
  // then.
  try {
    updated = ImportNotes(other.get(), logix->Projector(), dialogs, transfer, &counts);
  } catch (const std::exception& e) {
    err << "pelinor-cli: the synchronisation stopped: " << Utf8(e.what()) << '\n';
    return kExitError;
  }
  // Damage in the current base is checked first and stops before any count is printed.
  if (counts.CurrentDamaged) {
    err << "pelinor-cli: " << base_path << " is damaged: its notes cannot all be read; nothing was imported\n";
    return kExitError;
  }
  out << "Updated: " << counts.Updated << '\n' << "Added: " << counts.Added << '\n';
  // Damage in OTHER only adds a message here; the exit code below comes from counts.Incomplete()
  // and the other dialogs' failures.
  if (counts.OtherDamaged) {
    err << "pelinor-cli: " << other_path << " is damaged: the list of its notes cannot be read whole\n";
  }
  if (counts.Unreadable > 0) {
    out << "Unreadable in " << other_path << " (left out): " << counts.Unreadable << '\n';
  }
  if (counts.Failed > 0) {
    out << "Could not be written (left out whole): " << counts.Failed << " ("
        << OneLine(Utf8(counts.FailureCause)) << ")\n";
  }
  // Folder is set only when the import put new notes somewhere, so the line is printed only then.
  if (!IsNoZIP(counts.Folder)) {
    out << "New notes in: " << Utf8(logix->GetObjectName(counts.Folder)) << '\n';
  }
  // Each updated note is listed by its path in the base, after the summary counts.
  for (const TZIP& z : updated->GetZIPs()) out << "  updated: " << NotePath(*logix, z) << '\n';
  // Exits with 1 when the counts report an incomplete import or the other base's dialogs failed,
  // and 0 otherwise.
  return counts.Incomplete() || other_dialogs.failures() > 0 ? kExitError : kExitOk;
}

}  // namespace pelinor::cli
