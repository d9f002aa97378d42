/*
 * Helpers shared by the commands that work through the logic: splitting arguments, reporting the
 * logic's 1251 messages on the error stream, reading a password from a file or a silent terminal,
 * opening a base and resolving backslash paths to folders and notes. A command passes one
 * TerminalDialogs to OpenBase. It then reads failures() to decide its exit status, because every
 * warning, error or damaged-data report is counted there.
 */
#include "base_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "logic/note_dates.h"
#include "objectstore/hooks.h"
#include "platform/cp1251.h"

namespace pelinor::cli {
namespace {

// Empty parts are dropped, so "\A\\B\" gives {"A","B"}. "" or "\" gives no parts, which leaves
// FindFolder at the root.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The child of folder of the kind with the given exact (UTF-8) name.
TZIP FindChild(TGUILogix& logix, const TZIP& folder, const std::string& name, std::uint8_t kind) {
  // Several children can share the name. The first alive one is returned; otherwise the first
  // buried one; otherwise the default-constructed buried.
  auto children = logix.GetFolderContents(folder, kind);
  TZIP buried;
  for (const TZIP& z : children->GetZIPs()) {
    if (logix.GetObjectNameUtf8(z) != name) continue;
    if (logix.IsAlive(z)) return z;
    if (IsNoZIP(buried)) buried = z;
  }
  return buried;
}

// Reads one line from the terminal with echo off.
bool ReadPasswordFromTerminal(std::string& password) {
  // Opening /dev/tty reads from the terminal even when stdin is redirected. With no terminal this
  // fails, and AskPassword asks for --password-file.
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty < 0) return false;
  termios saved{};
  // If tcgetattr fails, the line is still read with echo on, but false is returned so the caller
  // wipes it.
  const bool is_tty = ::tcgetattr(tty, &saved) == 0;
  if (is_tty) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(tty, TCSANOW, &quiet);
  }
  const char prompt[] = "Password: ";
  [[maybe_unused]] auto w = ::write(tty, prompt, sizeof prompt - 1);
  password.clear();
  char c = 0;
  while (::read(tty, &c, 1) == 1 && c != '\n' && c != '\r') password += c;
  // Echo is restored before the descriptor is closed, so the terminal is not left silent.
  if (is_tty) ::tcsetattr(tty, TCSANOW, &saved);
  [[maybe_unused]] auto nl = ::write(tty, "\n", 1);
  ::close(tty);
  return is_tty;
}

}  // namespace

std::string OneLine(const std::string& text) {
  // Both pair orders become one space, so "a\r\nb" gives "a b". A lone LF or CR stays.
  return ReplaceAll(ReplaceAll(text, "\r\n", " "), "\n\r", " ");
}

bool ParseArgs(CommandArgs args, const std::set<std::string>& known, ParsedArgs& parsed,
               std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only arguments longer than two characters that start with "--" are options; "--" and "-x"
    // are positional. The next argument is always taken as the value, even if it starts with "--".
    // A repeated option keeps its last value.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      if (!known.count(a)) {
        err << "pelinor-cli: unknown option " << a << '\n';
        return false;
      }
      if (i + 1 >= args.size()) {
        err << "pelinor-cli: option " << a << " needs a value\n";
        return false;
      }
      parsed.options[a] = args[++i];
    } else {
      parsed.positional.push_back(a);
    }
  }
  return true;
}

TMsgAnswer TerminalDialogs::MessageBox(const std::string& title, const std::string& text,
                                       TMsgIcon icon, TMsgButtons buttons) {
  return Say(Utf8(title), Utf8(text), icon, buttons);
}

TMsgAnswer TerminalDialogs::PathMessageBox(const std::string& title, const std::string& text,
                                           const std::string& path, TMsgIcon icon, TMsgButtons buttons) {
  // "%1" is replaced after the conversion, so the UTF-8 path is inserted unconverted.
  return Say(Utf8(title), ReplaceAll(Utf8(text), "%1", path), icon, buttons);
}

TMsgAnswer TerminalDialogs::Say(const std::string& title, const std::string& text, TMsgIcon icon,
                                TMsgButtons buttons) {
  err_ << "pelinor-cli: " << title << ": " << OneLine(text) << '\n';
  // Only warnings and errors count as failures of the command; information messages are just
  // printed.
  if (icon == TMsgIcon::Warning || icon == TMsgIcon::Error) ++failures_;
  return DeclineOf(buttons);
}

bool ReadPasswordFile(const std::string& file, std::string& password, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "pelinor-cli: cannot read the password file " << file << '\n';
    return false;
  }
  std::string line;
  std::getline(in, line);
  // The CR is dropped so that a file saved with CR LF line ends gives the same password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  password = platform::utf8_to_cp1251(line);
  // The UTF-8 copy is wiped, so only the 1251 form leaves this function.
  WipeSecret(line);
  return true;
}

std::string TerminalDialogs::AskPassword() {
  std::string password;
  if (!password_file_.empty()) {
    // If the file cannot be read, ReadPasswordFile has already printed why, and an empty password
    // is returned.
    ReadPasswordFile(password_file_, password, err_);
    return password;
  }
  if (!ReadPasswordFromTerminal(password)) {
    err_ << "pelinor-cli: the base has a password; give it with --password-file\n";
    WipeSecret(password);
    return {};
  }
  std::string converted = platform::utf8_to_cp1251(password);
  WipeSecret(password);
  return converted;
}

bool TerminalDialogs::ConfirmCreate(const std::string&) { return false; }

void TerminalDialogs::DamagedData(const std::string& text, const std::string& caption) {
  err_ << "pelinor-cli: " << Utf8(caption) << ": " << Utf8(text) << '\n';
  // Any damaged-data report counts as a failure.
  ++failures_;
}

std::unique_ptr<TGUILogix> OpenBase(const std::string& path, bool create_new, bool backup,
                                    TerminalDialogs& dialogs, std::ostream& err,
                                    TOpenLists lists) {
  // A missing file is reported here, and the logic is never constructed for it.
  if (!create_new && !platform::posix_file_system().exists(path)) {
    err << "pelinor-cli: no base " << path << '\n';
    return nullptr;
  }
  TInterfaceSettings options;
  options.BackupAtOpen = backup;
  try {
    return std::make_unique<TGUILogix>(path, "", create_new, dialogs, TSettingsRec{}, options,
                                       platform::posix_file_system(), lists);
  } catch (const std::exception& e) {
    // Exceptions from the logic's constructor carry 1251 text. It is converted and flattened to
    // one line before being printed.
    err << "pelinor-cli: " << path << ": " << OneLine(Utf8(e.what())) << '\n';
    return nullptr;
  }
}

TZIP FindFolder(TGUILogix& logix, const std::string& utf8_path) {
  TZIP folder = logix.GetRootFolder();
  for (const std::string& part : SplitPath(utf8_path)) {
    folder = FindChild(logix, folder, part, kKindFolders);
    // The walk stops at the first part that is not found, so the result is the not-found value.
    if (IsNoZIP(folder)) break;
  }
  return folder;
}

TZIP FindNote(TGUILogix& logix, const std::string& utf8_path) {
  std::vector<std::string> parts = SplitPath(utf8_path);
  // The last part is the note's name and the earlier parts are folders. "A\B\n" looks for n among
  // the notes of A\B; a single part looks in the root.
  if (parts.empty()) return _NoZIP;
  const std::string name = parts.back();
  TZIP folder = logix.GetRootFolder();
  for (std::size_t i = 0; i + 1 < parts.size() && !IsNoZIP(folder); ++i) {
    folder = FindChild(logix, folder, parts[i], kKindFolders);
  }
  if (IsNoZIP(folder)) return _NoZIP;
  return FindChild(logix, folder, name, kKindNotes);
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  std::string result;
  std::size_t start = 0;
  // Each search resumes after the replaced match, so inserted text is never scanned again. For
  // example, "aaa" with "aa" replaced by "b" gives "ba".
  for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
    result.append(text, start, at - start);
    result += to;
  }
  result.append(text, start, std::string::npos);
  return result;
}

bool ParseTime(const std::string& text, TDateTime& time) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char tail = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour,
                            &minute, &tail);
  // sscanf returns 3 for a date alone and 5 for a date with hour and minute. A count of 4 (hour
  // without minute) or 6 (a character after the minutes) is refused. "%4d" reads at most four
  // digits of the year.
  if (n != 3 && n != 5) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || hour < 0 ||
      minute < 0 || year < 1900) {
    return false;
  }
  time = platform::encode_date_time(year, month, day, hour, minute);
  return platform::decode_date_time(time).day == day;  // no 31 February
}

std::string Utf8(const std::string& cp1251) { return platform::cp1251_to_utf8(cp1251); }

std::string FormatTime(TDateTime time) {
  if (time == 0) return "-";
  const platform::DateTimeParts p = platform::decode_date_time(time);
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour,
                p.minute, p.second);
  return text;
}

std::string CategoryText(std::uint8_t category) {
  // Categories outside 1..4 print as the bare number, for example 0 gives "0". Categories 1 to 4
  // print the digit, a space and their name.
  if (category < 1 || category > 4) return std::to_string(category);
  return std::to_string(category) + " " + Utf8(CategoryName(category));
}

std::string NotePath(TGUILogix& logix, const TZIP& note) {
  const TZIP folder = logix.GetParentFolder(note);
  const std::string name = logix.GetObjectNameUtf8(note);
  if (SameZIP(folder, logix.GetRootFolder())) return name;
  return logix.GetLocationTextUtf8(folder) + "\\" + name;
}

}  // namespace pelinor::cli
