/*
 * Checks a proposed reminder, expiry or category against a note's current schedule, treating a
 * zero time as unset. It also repairs a whole schedule in place.
 */
#include "logic/schedule_rules.h"

namespace pelinor {

const TMessage* ReminderRefusal(const TNoteSchedule& schedule, TDateTime reminder) {
  if (reminder != 0 && schedule.Expiry != 0 && reminder > schedule.Expiry) {
    return &msg::kReminderAfterExpiry;
  }
  return nullptr;
}

const TMessage* ExpiryOrderRefusal(const TNoteSchedule& schedule, TDateTime expiry) {
  if (expiry != 0 && schedule.Reminder != 0 && expiry < schedule.Reminder) {
    return &msg::kExpiryBeforeReminder;
  }
  return nullptr;
}

const TMessage* ExpiryRefusal(const TNoteSchedule& schedule, TDateTime expiry) {
  // The order rule is checked first, so an expiry that breaks both rules reports the ordering
  // message.
  if (const TMessage* refused = ExpiryOrderRefusal(schedule, expiry)) return refused;
  if (expiry != 0 && schedule.Category == kCategoryUnforgettable) {
    return &msg::kExpiryOfUnforgettable;
  }
  return nullptr;
}

const TMessage* CategoryRefusal(const TNoteSchedule& schedule, std::uint8_t category) {
  if (category == kCategoryUnforgettable && schedule.Expiry != 0) {
    return &msg::kUnforgettableWithExpiry;
  }
  return nullptr;
}

std::vector<const TMessage*> CorrectSchedule(TNoteSchedule& schedule) {
  std::vector<const TMessage*> corrections;
  // The order of these checks matters. Take reminder 5, expiry 3 and an unforgettable category:
  // the expiry first moves to 5 and then becomes 0, giving two messages.
  if (schedule.Expiry != 0 && schedule.Reminder > schedule.Expiry) {
    schedule.Expiry = schedule.Reminder;
    corrections.push_back(&msg::kExpiryMovedToReminder);
  }
  if (schedule.Expiry != 0 && schedule.Category == kCategoryUnforgettable) {
    schedule.Expiry = 0;
    corrections.push_back(&msg::kUnforgettableNoExpiry);
  }
  return corrections;
}

}  // namespace pelinor
