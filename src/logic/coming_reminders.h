// Reminders whose time lies ahead while the base is open: a program that
// stays in the tray for days announces each one once, when its time passes.
#pragma once

#include <utility>
#include <vector>

#include "objectstore/zip.h"
#include "platform/date_time.h"

namespace pelinor {

class TComingReminders {
 public:
  // Watches note for its reminder at when; a later call for the same note
  // replaces the time.
  void Watch(const TZIP& note, platform::TDateTime when);
  // Watches a note not watched yet, as a walk over every note after Clear
  // finds them: no search for an earlier entry.
  void WatchNew(const TZIP& note, platform::TDateTime when) { FEntries.emplace_back(note, when); }
  void Forget(const TZIP& note);
  void Clear() { FEntries.clear(); }
  // The watched notes whose time is at or before now, earliest first; they
  // are watched no more.
  std::vector<std::pair<TZIP, platform::TDateTime>> TakeDue(platform::TDateTime now);
  bool Empty() const { return FEntries.empty(); }

 private:
  std::vector<std::pair<TZIP, platform::TDateTime>> FEntries;
};

}  // namespace pelinor
