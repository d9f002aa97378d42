// pelinor-cli: maintenance commands on a Pelinor database file.
//   pelinor-cli COMMAND ARGUMENTS...
// A new command is a function in its own file plus one row in kCommands.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_command.h"

namespace pelinor::cli {
namespace {

// Each row holds a command name, the argument text shown in the help, a summary and the function
// to run. FindCommand scans the rows in order, so the first row with a given name wins. A '\n' in
// the argument text makes PrintUsage put the summary on a line of its own.
constexpr Command kCommands[] = {
    {"check", "BASE [--password-file F]", "check the database file BASE and list any damage", RunCheck},
    {"create", "BASE [--password-file F\n           [--no-encrypt]]",
     "create a new empty base (refuses an existing file), with the password in F", RunCreate},
    {"password", "BASE --new-password-file F\n           [--no-encrypt]",
     "set the password in F (empty: remove it); encrypts unless --no-encrypt", RunPassword},
    {"tree", "BASE", "list the folders and notes, indented", RunTree},
    {"show", "BASE NOTE-PATH", "show one note, e.g. \"A\\B\\name\"", RunShow},
    {"add-folder", "BASE PATH", "add the folder PATH, e.g. \"A\\B\"", RunAddFolder},
    {"add-note", "BASE FOLDER-PATH --name N [--topic T] [--participants P]\n"
                 "           [--category 1..4] [--text-file F | --text T]\n"
                 "           [--reminder \"YYYY-MM-DD hh:mm\"] [--expiry \"YYYY-MM-DD hh:mm\"]",
     "add a note to a folder (\"\" is the root)", RunAddNote},
    {"reminders", "BASE", "list the notes whose reminder is due", RunReminders},
    {"queue", "BASE", "list the notes whose expiry has passed", RunQueue},
    {"squeeze", "BASE", "remove deleted objects; the old file stays as a backup", RunSqueeze},
    {"export", "BASE OUT.txt [FOLDER-PATH]\n           [--encoding utf-8|windows-1251]",
     "append the notes (of one folder, recursively) to a text file; a new file is\n"
     "                            UTF-8 unless --encoding says otherwise, an existing one keeps its own",
     RunExport},
    {"sync", "BASE OTHER [--add-new]\n           [--other-password-file F]",
     "update the notes of BASE from OTHER; --add-new adds the notes only OTHER has", RunSync},
    {"import", "BASE SOURCE [FOLDER-PATH]",
     "import a folder of Markdown and text files, a CherryTree document (.ctb, .ctd)\n"
     "                            or a Zim notebook into \"Импорт: <name>\" in FOLDER-PATH (the root)",
     RunImport},
    {"export-md", "BASE OUTDIR [FOLDER-PATH]",
     "write the notes and folders (of one folder) as Markdown files into OUTDIR", RunExportMarkdown},
};

void PrintUsage(std::ostream& out) {
  out << "Usage: pelinor-cli COMMAND ARGUMENTS...\n"
         "       pelinor-cli --help\n"
         "\n"
         "Commands:\n";
  for (const Command& c : kCommands) {
    const std::string call = std::string(c.name) + " " + std::string(c.arguments);
    // A wrapped argument list leaves no fixed column after its last line, so the summary starts a
    // new line indented 28 spaces, matching the continuation lines inside the summaries.
    if (call.find('\n') != std::string::npos) {
      out << "  " << call << '\n' << std::string(28, ' ') << c.summary << '\n';
      continue;
    }
    // The call is padded to 26 characters so every summary starts at column 28 after the two-space
    // indent. For example, "tree BASE" (9 characters) gets 17 spaces. The test before the
    // subtraction keeps the unsigned size from wrapping, and a call of 26 characters or more gets
    // a single space.
    out << "  " << call << std::string(call.size() < 26 ? 26 - call.size() : 1, ' ') << c.summary
        << '\n';
  }
  out << "\n"
         "A base with a password asks for it on the terminal; every command that\n"
         "opens a base also takes --password-file F (check needs it for an\n"
         "encrypted base). An encrypted base cannot be read without its password:\n"
         "a forgotten password loses its notes. Folder and note paths are\n"
         "written with backslashes. Text is UTF-8.\n"
         "\n"
         "Exit status of check: 0 the file is sound, 1 damage found, 2 wrong\n"
         "arguments or a file that cannot be opened. Other commands: 0 success,\n"
         "1 any error (told on standard error).\n";
}

// This is a linear search by exact name; the nullptr it returns for an unknown name is reported by
// Main.
const Command* FindCommand(std::string_view name) {
  for (const Command& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

int Main(const std::vector<std::string>& args) {
  // With no command word, usage goes to standard error with kExitFailed, while an explicit help
  // request prints it to standard output with kExitOk.
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kExitFailed;
  }
  const std::string& name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(std::cout);
    return kExitOk;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    std::cerr << "pelinor-cli: unknown command \"" << name << "\"\n\n";
    PrintUsage(std::cerr);
    return kExitFailed;
  }
  // subspan(1) drops the command name, so each Run function sees its arguments starting at BASE.
  // args is Main's parameter and outlives the call.
  return command->run(CommandArgs(args).subspan(1), std::cout, std::cerr);
}

}  // namespace
}  // namespace pelinor::cli

// argv[0], the program name, is skipped; the rest are copied into strings for Main.
int main(int argc, char** argv) {
  return pelinor::cli::Main(std::vector<std::string>(argv + 1, argv + argc));
}
