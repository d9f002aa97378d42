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
  if (result == TFreshResult::Done || result == TFreshResult::Unsynced) FSealKey = target.Key;
  ReopenBase(path);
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

}  // namespace pelinor
