#include <string>
#include <vector>

#include "base_session.h"
#include "objectstore/store_check.h"
#include "storage/integrity_check.h"

namespace pelinor::cli {
namespace {

void PrintSummary(const IntegrityReport& file, std::ostream& out) {
  out << file.file_size << " bytes, " << file.atom_count << " atoms, " << file.handle_count
      << " handles, " << file.hole_count << " holes (" << file.hole_bytes << " bytes free)\n";
}

// The key of an encrypted base, from the password in password_file. False,
// after a message, when the base is encrypted and no key that fits it can
// be had; a damaged seal header is a finding instead.
bool KeyForCheck(const std::string& path, const std::string& password_file,
                 std::shared_ptr<const TSealKey>& key, std::vector<std::string>& findings,
                 std::ostream& err) {
  std::optional<TSealHeader> header;
  try {
    header = ReadSealHeaderOfFile(path);
  } catch (const ESealDamaged& e) {
    findings.push_back(e.what());
    return true;
  }
  if (!header) return true;
  if (password_file.empty()) {
    err << "pelinor-cli: " << path << " is encrypted; give its password with --password-file\n";
    return false;
  }
  std::string password;
  if (!ReadPasswordFile(password_file, password, err)) return false;
  key = KeyOfPassword(password, header->Params);
  WipeSecret(password);
  if (KeyFitsHeader(*header, *key)) return true;
  err << "pelinor-cli: " << path << ": wrong password\n";
  return false;
}

}  // namespace

int RunCheck(CommandArgs args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (!ParseArgs(args, {"--password-file"}, parsed, err)) return kExitFailed;
  if (parsed.positional.size() != 1) {
    err << "pelinor-cli: check takes one argument, the database file\n"
        << "Usage: pelinor-cli check BASE [--password-file F]\n";
    return kExitFailed;
  }
  const std::string& path = parsed.positional[0];
  const IntegrityReport file = CheckEsfFile(path);
  if (!file.opened) {
    err << "pelinor-cli: " << file.open_error << '\n';
    return kExitFailed;
  }
  std::vector<std::string> findings = file.findings;

  // The object-store walk (every object's cells and sections) reads through
  // the engine, so it runs only on a file whose layout is sound; an
  // encrypted base's objects are read only with its key.
  if (findings.empty()) {
    std::shared_ptr<const TSealKey> key;
    try {
      if (!KeyForCheck(path, parsed.options["--password-file"], key, findings, err)) return kExitFailed;
    } catch (const std::exception& e) {
      err << "pelinor-cli: " << e.what() << '\n';
      return kExitFailed;
    }
    if (findings.empty()) AppendObjectStoreFindings(path, findings, platform::posix_file_system(), key);
  }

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
