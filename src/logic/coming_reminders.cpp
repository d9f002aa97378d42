/*
 * Keeps an unordered list of note and time pairs. Watch and Forget match notes with SameZIP, and
 * TakeDue removes every entry due by now and returns them.
 */
#include "logic/coming_reminders.h"

#include <algorithm>

namespace pelinor {

void TComingReminders::Watch(const TZIP& note, platform::TDateTime when) {
  Forget(note);
  FEntries.emplace_back(note, when);
}

void TComingReminders::Forget(const TZIP& note) {
  std::erase_if(FEntries, [&note](const auto& entry) { return SameZIP(entry.first, note); });
}

std::vector<std::pair<TZIP, platform::TDateTime>> TComingReminders::TakeDue(
    platform::TDateTime now) {
  // partition moves due entries to the front without keeping their order, so the stable sort
  // afterwards puts the earliest first.
  const auto due_end = std::partition(FEntries.begin(), FEntries.end(),
                                      [now](const auto& entry) { return entry.second <= now; });
  std::vector<std::pair<TZIP, platform::TDateTime>> due(FEntries.begin(), due_end);
  FEntries.erase(FEntries.begin(), due_end);
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return due;
}

}  // namespace pelinor
