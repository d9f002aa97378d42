// The schedule rules asked by the logic, the menu commands and the
// properties dialog alike.
#include "logic/schedule_rules.h"

#include <gtest/gtest.h>

namespace pelinor {
namespace {

// Builds a schedule from a reminder, an expiry and a category; a time of 0 stands for none in the
// cases below.
TNoteSchedule Schedule(TDateTime reminder, TDateTime expiry, std::uint8_t category) {
  TNoteSchedule s;
  s.Reminder = reminder;
  s.Expiry = expiry;
  s.Category = category;
  return s;
}

enum class TChange { Reminder, Expiry, Category };

// One row of the table: the schedule before the change, which field changes, the new value (a
// time, or a category cast down to a byte) and the expected refusal, which is null when the change
// is allowed.
struct TRuleCase {
  const char* what;
  TNoteSchedule schedule;
  TChange change;
  double value;
  const TMessage* refusal;
};

TEST(ScheduleRulesTest, EachChangeIsRefusedOnlyWhenItBreaksARule) {
  // A reminder equal to the expiry passes; only a strictly later reminder or an earlier expiry is
  // refused. Clearing a value to 0 passes in the rows shown, for example reminder 0 against expiry
  // 20.
  const TRuleCase cases[] = {
      {"reminder before the expiry", Schedule(0, 20, 2), TChange::Reminder, 10, nullptr},
      {"reminder at the expiry", Schedule(0, 20, 2), TChange::Reminder, 20, nullptr},
      {"reminder after the expiry", Schedule(0, 20, 2), TChange::Reminder, 21,
       &msg::kReminderAfterExpiry},
      {"reminder without an expiry", Schedule(0, 0, 2), TChange::Reminder, 99, nullptr},
      {"no reminder", Schedule(5, 20, 2), TChange::Reminder, 0, nullptr},
      {"expiry before the reminder", Schedule(10, 0, 2), TChange::Expiry, 9,
       &msg::kExpiryBeforeReminder},
      {"expiry after the reminder", Schedule(10, 0, 2), TChange::Expiry, 11, nullptr},
      {"expiry of an unforgettable note", Schedule(0, 0, kCategoryUnforgettable),
       TChange::Expiry, 11, &msg::kExpiryOfUnforgettable},
      {"no expiry of an unforgettable note", Schedule(0, 5, kCategoryUnforgettable),
       TChange::Expiry, 0, nullptr},
      {"unforgettable with an expiry", Schedule(0, 5, 2), TChange::Category,
       kCategoryUnforgettable, &msg::kUnforgettableWithExpiry},
      {"unforgettable without an expiry", Schedule(7, 0, 2), TChange::Category,
       kCategoryUnforgettable, nullptr},
      {"important with an expiry", Schedule(0, 5, 2), TChange::Category, 3, nullptr},
  };
  for (const TRuleCase& c : cases) {
    // ExpiryOrderRefusal checks only the order of reminder and expiry, so rows refused for the
    // unforgettable category are skipped here. ExpiryRefusal adds the category rule.
    if (c.change == TChange::Expiry && c.refusal != &msg::kExpiryOfUnforgettable) {
      EXPECT_EQ(ExpiryOrderRefusal(c.schedule, c.value), c.refusal) << c.what;
    }
    const TMessage* refusal = nullptr;
    switch (c.change) {
      case TChange::Reminder: refusal = ReminderRefusal(c.schedule, c.value); break;
      case TChange::Expiry: refusal = ExpiryRefusal(c.schedule, c.value); break;
      case TChange::Category:
        refusal = CategoryRefusal(c.schedule, static_cast<std::uint8_t>(c.value));
        break;
    }
    EXPECT_EQ(refusal, c.refusal) << c.what;
  }
  // The logic's own setter leaves the category to the object store.
  EXPECT_EQ(ExpiryOrderRefusal(Schedule(0, 0, kCategoryUnforgettable), 11), nullptr);
}

// CorrectSchedule fixes the schedule in place and returns one message for each change it made, in
// order. An expiry before the reminder moves up to it (5 becomes 10). An unforgettable note then
// loses that expiry altogether, and its reminder stays at 10.
TEST(ScheduleRulesTest, AScheduleEditedAsAWholeIsCorrected) {
  TNoteSchedule kept = Schedule(10, 20, 2);
  EXPECT_TRUE(CorrectSchedule(kept).empty());
  EXPECT_DOUBLE_EQ(kept.Expiry, 20);

  TNoteSchedule early = Schedule(10, 5, 2);
  EXPECT_EQ(CorrectSchedule(early), std::vector<const TMessage*>{&msg::kExpiryMovedToReminder});
  EXPECT_DOUBLE_EQ(early.Expiry, 10);

  TNoteSchedule both = Schedule(10, 5, kCategoryUnforgettable);
  EXPECT_EQ(CorrectSchedule(both), (std::vector<const TMessage*>{&msg::kExpiryMovedToReminder,
                                                                  &msg::kUnforgettableNoExpiry}));
  EXPECT_DOUBLE_EQ(both.Expiry, 0);
  EXPECT_DOUBLE_EQ(both.Reminder, 10);
}

}  // namespace
}  // namespace pelinor
