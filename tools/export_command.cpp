/*
 * Writes the notes of one folder of a base into a text file. It accepts two or three positional
 * arguments and maps --encoding to a TTextEncoding, which is UTF-8 when the option is absent. It
 * then opens the base and resolves the optional folder path with FindFolder. The notes come from
 * the projector's GetChildren with its second argument true, and ExportNotes writes them out.
 */
#include <cctype>
#include <optional>

#include "base_session.h"

namespace pelinor::cli {
namespace {

// The names --encoding takes; upper or lower case alike.
std::optional<TTextEncoding> EncodingNamed(std::string name) {
  // The byte goes through unsigned char because std::tolower on a negative char is undefined;
  // after this "UTF-8" and "Utf8" both match.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "utf-8" || name == "utf8") return TTextEncoding::Utf8;
  if (name == "windows-1251" || name == "cp1251" || name == "1251") return TTextEncoding::Cp1251;
  // Any unknown name yields nullopt, which RunExport turns into an error naming the given value.
  return std::nullopt;
}

}  // namespace

int RunExport(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file", "--encoding"}, parsed, err)) return kExitError;
  if (parsed.positional.size() != 2 && parsed.positional.size() != 3) {
    err << "Usage: pelinor-cli export BASE OUT.txt [FOLDER-PATH] [--encoding utf-8|windows-1251]"
           " [--password-file F]\n";
    return kExitError;
  }
  // An absent option defaults to UTF-8, but a given unknown one, e.g. "--encoding latin1", becomes
  // nullopt and fails the check below.
  const auto encoding = parsed.options.count("--encoding") != 0
                            ? EncodingNamed(parsed.options["--encoding"])
                            : std::optional(TTextEncoding::Utf8);
  if (!encoding) {
    err << "pelinor-cli: --encoding is utf-8 or windows-1251, not " << parsed.options["--encoding"]
        << '\n';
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
  // The count is read before ExportNotes runs, so the message reports how many notes were handed
  // to it.
  const int count = notes->Count();
  logix->ExportNotes(notes.get(), parsed.positional[1], *encoding);
  // No return value of ExportNotes is checked; its failures surface only through the dialogs'
  // failure count.
  if (dialogs.failures() > 0) return kExitError;
  out << "Exported " << count << " note(s) to " << parsed.positional[1] << '\n';
  return kExitOk;
}

}  // namespace pelinor::cli
