/*
 * Routes the object store's global hooks to a dialogs object. The lambdas capture dialogs by
 * reference, so it must outlive the scope. The destructor restores both previous hooks.
 */
#include "logic/user_dialogs.h"

namespace pelinor {

TUserHooksScope::TUserHooksScope(TUserDialogs& dialogs)
    : FPreviousConfirmCreate(SetConfirmCreateHook(
          [&dialogs](const std::string& file) { return dialogs.ConfirmCreate(file); })),
      FPreviousDamagedData(
          SetDamagedDataHook([&dialogs](const std::string& text, const std::string& caption) {
            dialogs.DamagedData(text, caption);
          })) {}

TUserHooksScope::~TUserHooksScope() {
  SetConfirmCreateHook(std::move(FPreviousConfirmCreate));
  SetDamagedDataHook(std::move(FPreviousDamagedData));
}

}  // namespace pelinor
