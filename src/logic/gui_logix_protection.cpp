// Encrypting the open base, encrypting it anew, or opening it up again: the
// base is closed, written anew beside itself with its new protection, and
// opened again. Every object keeps its address, so the edited note and
// the lists stay as they are.
#include "logic/base_protection.h"
#include "logic/gui_logix.h"
#include "logic/logic_texts.h"

namespace pelinor {

void TGUILogix::Reprotect(TProtection protection, const std::string& password) {
  TNewProtection target;
  target.Kind = protection;
  try {
    if (protection == TProtection::Encrypted) target = NewEncryption(password);
  } catch (const std::exception&) {
    Show(FDialogs, msg::kProtectionFailed, TMsgIcon::Error);
    return;
  }
  if (protection == TProtection::Scrambled) target.Password = password;
  const std::string path = FProjector->FileName();
  FProjector.reset();
  const TFreshResult result = ChangeProtection(FFileSystem, path, FSealKey, target);
  WipeSecret(target.Password);
  const bool changed = result == TFreshResult::Done || result == TFreshResult::Unsynced;
  if (changed) FSealKey = target.Key;
  ReopenBase(path);
  if (changed && target.Kind == TProtection::Encrypted) SealOpeningBackup(target);
  switch (result) {
    case TFreshResult::Done:
      break;
    case TFreshResult::Unsynced:
      Show(FDialogs, msg::kProtectionUnsynced, TMsgIcon::Warning);
      break;
    case TFreshResult::Busy:
      Show(FDialogs, msg::kBaseBusy, TMsgIcon::Warning);
      break;
    case TFreshResult::Failed:
    case TFreshResult::Told:
      Show(FDialogs, msg::kProtectionFailed, TMsgIcon::Error);
      break;
  }
}

// The backup this opening made holds the notes as they were when the base
// was opened: it is sealed with the new key as well, so that encrypting
// leaves no readable copy the program made in this session. Backups of
// earlier openings are the user's to delete (the question says so).
void TGUILogix::SealOpeningBackup(const TNewProtection& protection) {
  if (FOpeningBackup.empty() || !FFileSystem.exists(FOpeningBackup)) return;
  const TFreshResult result =
      ChangeProtection(FFileSystem, FOpeningBackup, FOpeningBackupKey, protection);
  if (result == TFreshResult::Done || result == TFreshResult::Unsynced) {
    FOpeningBackupKey = protection.Key;
    return;
  }
  FDialogs.PathMessageBox(Cp(msg::kBackupNotSealed.title), Cp(msg::kBackupNotSealed.text),
                          FOpeningBackup, TMsgIcon::Warning, TMsgButtons::Ok);
}

}  // namespace pelinor
