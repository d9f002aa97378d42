// ExportBase: the whole database file copied while the base is closed.
#include "logic/transfer_dialogs.h"
#include "logic/transfer_texts.h"
#include <cerrno>

#include "platform/file_copy.h"
#include "platform/held_file_system.h"

namespace pelinor {
namespace {

std::string FileNameOnly(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The copy takes the target's name by a rename. A base under that name is
// held meanwhile, so no other program writes into it unseen; one that
// another program holds is not replaced. 0 or an errno value.
int CopyWholeBase(platform::FileSystem& fs, const std::string& source, const std::string& target) {
  platform::HeldFileSystem held(fs);
  if (fs.exists(target)) {
    if (const int error = held.hold(target)) return error;
  }
  return platform::copy_file(held, source, target);
}

}  // namespace

// Where the copy goes unless the user changes it: the export folder and
// the base's own file name. A folder without a trailing separator gets one
// ('/', the separator of this system; a trailing '\' is accepted too).
std::string ExportTarget(const std::string& export_path, const std::string& source) {
  if (export_path.empty()) return FileNameOnly(source);
  std::string target = export_path;
  if (target.back() != '/' && target.back() != '\\') target += '/';
  return target + FileNameOnly(source);
}

void TGUILogix::ExportBase(const std::string& file_name, const std::string& user_name,
                           TTransferDialogs& transfer) {
  if (!FProjector) return;
  const std::string source = FProjector->FileName();
  std::string target = ExportTarget(FSettings->ExportPath, source);
  if (!transfer.EditPath(Cp(msg::kExportBaseName.title), Cp(msg::kExportBaseName.text), target)) {
    return;
  }

  FProjector.reset();
  if (!FFileSystem.exists(source)) {
    Show(FDialogs, msg::kNoBaseToExport, TMsgIcon::Error);
  } else if (target == source) {
    // Copying a file onto itself would destroy it.
    Show(FDialogs, msg::kCopyFailed, TMsgIcon::Error);
  } else if (!FFileSystem.exists(target) || transfer.ConfirmReplace(target)) {
    const int error = CopyWholeBase(FFileSystem, source, target);
    if (error != 0) Show(FDialogs, error == EWOULDBLOCK ? msg::kCopyTargetInUse : msg::kCopyFailed, TMsgIcon::Error);
  }

  // An encrypted base opens with the key it was open with.
  ReopenBase(SubstituteUserName(file_name, user_name));
}

}  // namespace pelinor
