// The update by Internet from the main window: the command, which downloads
// the update while the progress window waits with "Отмена" and, once the
// update has been opened, ends the program the usual way; and the reminder
// every 60 days, checked each time a base has been opened.
#include "logic/update_cycle.h"
#include "ui/main_window/main_window.h"
#include "ui/update/update_config.h"
#include "ui/update/update_flow.h"
#include "ui/update/update_texts.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {
namespace {

// The program's download: the update flow in the progress window, the
// proxy from http_proxy, the key built into the program.
bool RunUpdateFlow(TUserDialogs& dialogs, TWindowDialogs& windows, const std::string& url) {
  TTreeLoadForm* progress = windows.CancellableProgress();
  if (progress == nullptr) {
    Show(dialogs, update_msg::kNotDone, TMsgIcon::Information);
    return false;
  }
  TUpdateFlow flow(dialogs, *progress);
  flow.ConfigureProxyFromEnvironment();
  return flow.Run(url, UpdatePublicKey()) == TUpdateFlow::TResult::Started;
}

}  // namespace

bool TvnForm::UpdateByInet() {
  if (!SaveNote(true)) return false;
  if (!RunUpdate) {
    RunUpdate = [this](const std::string& url) { return RunUpdateFlow(FDialogs, FWindows, url); };
  }
  if (!RunUpdate(FProgramSettings.UpdateURL)) return false;
  // The installer has the update now; closing saves the note and the
  // settings as any end of the program does.
  return close();
}

bool TvnForm::CheckUpdateDue() {
  if (!FLogix) return false;
  const bool wanted = OfferUpdateWhenDue(FDialogs, FProgramSettings.General, Now());
  return wanted && UpdateByInet();
}

}  // namespace pelinor
