#include "logic/user_dialogs.h"

#include "objectstore/hooks.h"

namespace pelinor {

TUserHooksScope::TUserHooksScope(TUserDialogs& dialogs) {
  SetConfirmCreateHook([&dialogs](const std::string& file) { return dialogs.ConfirmCreate(file); });
  SetDamagedDataHook([&dialogs](const std::string& text, const std::string& caption) {
    dialogs.DamagedData(text, caption);
  });
}

TUserHooksScope::~TUserHooksScope() {
  SetConfirmCreateHook({});
  SetDamagedDataHook({});
}

}  // namespace pelinor
