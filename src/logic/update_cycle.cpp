/*
 * Decides on each base opening whether the update reminder is armed or due. The pure check
 * computes the new state, and the settings wrapper stores it before asking.
 */
#include "logic/update_cycle.h"

#include <cmath>

namespace pelinor {

TUpdateDue CheckUpdateDue(platform::TDateTime today, bool need_update) {
  // Example: today 36738 + 95.7 gives day 95, and 95 mod 60 = 35 arms the reminder. Day 61 gives
  // 1, which asks if armed and disarms. A non-finite date or one before the start keeps the state.
  const double day = std::floor(today) - kUpdateCycleStartDay;
  if (!std::isfinite(day) || day < 0) return {need_update, false};
  const double day_of_cycle = std::fmod(day, kUpdateCycleDays);
  if (day_of_cycle >= kUpdateArmedFromDay) return {true, false};
  return {false, need_update};
}

bool OfferUpdateWhenDue(TUserDialogs& dialogs, TSettingsRec& settings, platform::TDateTime today) {
  const TUpdateDue due = CheckUpdateDue(today, settings.NeedUpdate);
  settings.NeedUpdate = due.NeedUpdate;
  if (!due.Ask) return false;
  return Show(dialogs, msg::kUpdateDue, TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::Yes;
}

}  // namespace pelinor
