// The reminder to update the program. Days are counted in cycles of 60 from
// 31 July 2000: a base opened on days 31..59 of a cycle arms the reminder
// silently; the first base opened on days 0..30 of a later cycle finds it
// armed and asks once whether to update now.
#pragma once

#include "logic/logic_texts.h"
#include "logic/settings.h"
#include "platform/date_time.h"

namespace pelinor {

inline constexpr int kUpdateCycleStartDay = 36738;  // 31 July 2000 as a day count
inline constexpr int kUpdateCycleDays = 60;
inline constexpr int kUpdateArmedFromDay = 31;

struct TUpdateDue {
  bool NeedUpdate = false;  // the reminder's state to keep
  bool Ask = false;         // ask the user now
};

// today: a date-time value; its time of day does not count. Before the first
// cycle nothing changes.
TUpdateDue CheckUpdateDue(platform::TDateTime today, bool need_update);

namespace msg {
inline constexpr TMessage kUpdateDue{
    "Обновление программы",
    "Данная версия программы устарела, вы\r\nжелаете произвести обновление прог-\r\nраммы по "
    "Internet ?"};
}  // namespace msg

// The check on a general settings record: arms the reminder, or asks the
// question (Yes/No) and disarms it whatever the answer. True when the user
// answered Yes: the caller then runs the update.
bool OfferUpdateWhenDue(TUserDialogs& dialogs, TSettingsRec& settings, platform::TDateTime today);

}  // namespace pelinor
