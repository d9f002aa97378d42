/*
 * Checks the cycle of update offers counted from kUpdateCycleStartDay. CheckUpdateDue turns a day
 * number and the stored NeedUpdate flag into the new flag and whether to ask. OfferUpdateWhenDue
 * shows the question through the dialogs object, keeps the flag in the settings and returns true
 * only on a Yes. As the table shows, a cycle is 60 days: on days 0 to 30 an armed flag asks once
 * and disarms, on days 31 to 59 the flag is set, and before the first cycle the flag is left as it
 * was.
 */
#include "logic/update_cycle.h"

#include <gtest/gtest.h>

#include "scripted_dialogs.h"

namespace pelinor {
namespace {

constexpr double kDay0 = kUpdateCycleStartDay;  // 31 July 2000

TEST(UpdateCycle, TableOfDays) {
  struct Case {
    double today;
    bool armed_before;
    bool armed_after;
    bool ask;
  } cases[] = {
      {kDay0 - 1, true, true, false},       // before the first cycle nothing changes
      {kDay0 - 1, false, false, false},
      {kDay0, false, false, false},         // day 0, not armed: quiet
      {kDay0, true, false, true},           // day 0, armed: ask once
      {kDay0 + 30.99, true, false, true},   // the last day of asking, late in the day
      {kDay0 + 30, false, false, false},
      {kDay0 + 31, false, true, false},     // first armed day
      {kDay0 + 31, true, true, false},
      {kDay0 + 59.5, false, true, false},   // last armed day
      {kDay0 + 60, true, false, true},      // next cycle's day 0
      {kDay0 + 60 * 100 + 45, false, true, false},
      {kDay0 + 60 * 100 + 2, true, false, true},
      {kDay0 - 0.5, true, true, false},     // 30 July 2000, midday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today - kDay0);
    const TUpdateDue due = CheckUpdateDue(c.today, c.armed_before);
    EXPECT_EQ(due.NeedUpdate, c.armed_after);
    EXPECT_EQ(due.Ask, c.ask);
  }
}

// The loop opens the base daily from the start, unarmed. No question comes in the first cycle, and
// each later cycle asks once on its day 0. The scripted No leaves the update not run.
TEST(UpdateCycle, OpeningABaseEveryDayAsksOncePerCycle) {
  testing::TScriptedDialogs dialogs;
  TSettingsRec settings;
  std::vector<int> asked_on;
  for (int day = 0; day < 3 * kUpdateCycleDays; ++day) {
    if (day % kUpdateCycleDays == 0 && day > 0) dialogs.Expect("Обновление программы", TMsgAnswer::No);
    // Adding 0.25 makes each opening fall early within its day.
    if (OfferUpdateWhenDue(dialogs, settings, kDay0 + day + 0.25)) ADD_FAILURE() << "Yes on " << day;
    if (!dialogs.shown.empty()) {
      asked_on.push_back(day);
      dialogs.shown.clear();
    }
  }
  dialogs.VerifyDone();
  EXPECT_EQ(asked_on, (std::vector<int>{60, 120}));
  EXPECT_TRUE(settings.NeedUpdate);  // armed again on day 151..179
}

TEST(UpdateCycle, AnswerYesRunsTheUpdateAndDisarms) {
  testing::TScriptedDialogs dialogs;
  TSettingsRec settings;
  settings.NeedUpdate = true;
  dialogs.Expect("Обновление программы", TMsgAnswer::Yes);
  EXPECT_TRUE(OfferUpdateWhenDue(dialogs, settings, kDay0 + 60 * 5 + 10));
  EXPECT_FALSE(settings.NeedUpdate);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Данная версия программы устарела, вы\r\nжелаете произвести обновление прог-\r\nраммы "
            "по Internet ?");
  EXPECT_EQ(dialogs.shown[0].buttons, TMsgButtons::YesNo);
  EXPECT_EQ(dialogs.shown[0].icon, TMsgIcon::Question);
  dialogs.VerifyDone();
}

}  // namespace
}  // namespace pelinor
