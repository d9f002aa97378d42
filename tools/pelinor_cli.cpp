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

constexpr Command kCommands[] = {
    {"check", "BASE", "check the database file BASE and list any damage", RunCheck},
};

void PrintUsage(std::ostream& out) {
  out << "Usage: pelinor-cli COMMAND ARGUMENTS...\n"
         "       pelinor-cli --help\n"
         "\n"
         "Commands:\n";
  for (const Command& c : kCommands) {
    const std::string call = std::string(c.name) + " " + std::string(c.arguments);
    out << "  " << call << std::string(call.size() < 16 ? 16 - call.size() : 1, ' ') << c.summary
        << '\n';
  }
  out << "\n"
         "Exit status: 0 success (check: the file is sound), 1 damage found,\n"
         "2 wrong arguments or a file that cannot be opened.\n";
}

const Command* FindCommand(std::string_view name) {
  for (const Command& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

int Main(const std::vector<std::string>& args) {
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
  return command->run(CommandArgs(args).subspan(1), std::cout, std::cerr);
}

}  // namespace
}  // namespace pelinor::cli

int main(int argc, char** argv) {
  return pelinor::cli::Main(std::vector<std::string>(argv + 1, argv + argc));
}
