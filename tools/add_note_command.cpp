/*
 * Creates a note in an existing folder. All options are validated before the base is opened. The
 * note is then started with NewNoteIn, filled through the Set calls, given its category and times,
 * and saved with SaveNote. Its text comes from --text or a file, with bare LF line ends turned
 * into CR LF. A warning or error counted by the dialogs fails the command, even one raised while
 * the properties are set.
 */
#include <fstream>
#include <sstream>

#include "base_session.h"

namespace pelinor::cli {
namespace {

// Notes keep their lines ended by CR LF.
std::string ToNoteText(const std::string& utf8) {
  // A CR is put before each LF that lacks one, so "a\nb\r\nc" becomes "a\r\nb\r\nc". A lone CR is
  // left as it is.
  std::string text;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) text += '\r';
    text += utf8[i];
  }
  return text;
}

bool ReadTextFile(const std::string& path, std::string& text) {
  // Binary mode keeps the bytes exactly as they are; line ends are dealt with later by ToNoteText.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

}  // namespace

int RunAddNote(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args,
                 {"--password-file", "--name", "--topic", "--participants", "--category",
                  "--text-file", "--text", "--reminder", "--expiry"},
                 parsed, err)) {
    return kExitError;
  }
  auto& o = parsed.options;
  if (parsed.positional.size() != 2 || !o.count("--name") ||
      (o.count("--text") && o.count("--text-file"))) {
    err << "Usage: pelinor-cli add-note BASE FOLDER-PATH --name N [--topic T] [--participants P]\n"
           "         [--category 1..4] [--text-file F | --text T] [--password-file F]\n"
           "         [--reminder \"YYYY-MM-DD hh:mm\"] [--expiry \"YYYY-MM-DD hh:mm\"]\n";
    return kExitError;
  }
  // The default category is 2. Only a single digit from 1 to 4 is accepted, so "04" or "5" is
  // refused.
  int category = 2;
  if (o.count("--category")) {
    const std::string& c = o["--category"];
    if (c.size() != 1 || c[0] < '1' || c[0] > '4') {
      err << "pelinor-cli: the category is 1, 2, 3 or 4\n";
      return kExitError;
    }
    category = c[0] - '0';
  }
  // Zero stands for no reminder or no expiry; FormatTime shows it as "-".
  TDateTime reminder = 0, expiry = 0;
  if ((o.count("--reminder") && !ParseTime(o["--reminder"], reminder)) ||
      (o.count("--expiry") && !ParseTime(o["--expiry"], expiry))) {
    err << "pelinor-cli: write times as YYYY-MM-DD or \"YYYY-MM-DD hh:mm\"\n";
    return kExitError;
  }
  std::string text = o.count("--text") ? o["--text"] : std::string();
  if (o.count("--text-file") && !ReadTextFile(o["--text-file"], text)) {
    err << "pelinor-cli: cannot read " << o["--text-file"] << '\n';
    return kExitError;
  }

  TerminalDialogs dialogs(err, o["--password-file"]);
  auto logix = OpenBase(parsed.positional[0], false, true, dialogs, err, TOpenLists::Skip);
  if (!logix) return kExitError;
  const TZIP folder = FindFolder(*logix, parsed.positional[1]);
  if (IsNoZIP(folder)) {
    err << "pelinor-cli: no folder " << parsed.positional[1] << '\n';
    return kExitError;
  }
  logix->NewNoteIn(folder);
  logix->SetNoteNameUtf8(o["--name"]);
  if (o.count("--topic")) logix->SetNoteTopicUtf8(o["--topic"]);
  if (o.count("--participants")) logix->SetNoteParticipantsUtf8(o["--participants"]);
  logix->SetNoteTextUtf8(ToNoteText(text));
  // The properties are read and written back with _NoZIP. Fields other than category, reminder and
  // expiry therefore keep what GetNoteProperties returned.
  TNoteProperties properties = logix->GetNoteProperties(_NoZIP);
  properties.Category = static_cast<std::uint8_t>(category);
  properties.Reminder = reminder;
  properties.Expiry = expiry;
  logix->SetNoteProperties(_NoZIP, properties);
  // Times the logic had to correct are refused rather than stored changed.
  if (dialogs.failures() > 0) return kExitError;
  if (!logix->SaveNote() || dialogs.failures() > 0) return kExitError;
  out << "Added note " << NotePath(*logix, logix->NoteZIP()) << '\n';
  return kExitOk;
}

}  // namespace pelinor::cli
