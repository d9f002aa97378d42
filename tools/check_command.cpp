#include <string>
#include <vector>

#include "cli_command.h"
#include "objectstore/store_check.h"
#include "storage/integrity_check.h"

namespace pelinor::cli {
namespace {

void PrintSummary(const IntegrityReport& file, std::ostream& out) {
  out << file.file_size << " bytes, " << file.atom_count << " atoms, " << file.handle_count
      << " handles, " << file.hole_count << " holes (" << file.hole_bytes << " bytes free)\n";
}

}  // namespace

int RunCheck(CommandArgs args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "pelinor-cli: check takes one argument, the database file\n"
        << "Usage: pelinor-cli check BASE\n";
    return kExitFailed;
  }
  const std::string& path = args[0];
  const IntegrityReport file = CheckEsfFile(path);
  if (!file.opened) {
    err << "pelinor-cli: " << file.open_error << '\n';
    return kExitFailed;
  }
  std::vector<std::string> findings = file.findings;

  // The object-store walk (every object's cells and sections) reads through
  // the engine, so it runs only on a file whose layout is sound.
  if (findings.empty()) AppendObjectStoreFindings(path, findings);

  out << "Checking " << path << '\n';
  if (!file.journal_note.empty()) out << "Note: " << file.journal_note << '\n';
  if (findings.empty()) {
    PrintSummary(file, out);
    out << "No damage found.\n";
    return kExitOk;
  }
  for (const std::string& finding : findings) out << "  " << finding << '\n';
  out << "The file is damaged: " << findings.size() << (findings.size() == 1 ? " finding.\n" : " findings.\n");
  return kExitFindings;
}

}  // namespace pelinor::cli
