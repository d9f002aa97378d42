// How the export, the printout, the windows and the dialogs write times: day,
// month and year with the letter "г", the hour without a leading zero, and
// the Russian weekday where it is wanted. Results are code page 1251.
#pragma once

#include <cstdint>
#include <string>

#include "platform/date_time.h"

namespace pelinor {

// "dd.mm.yyyyг. (h:nn)"
std::string FormatNoteTime(platform::TDateTime time);
// "dd.mm (h:nn)"
std::string FormatShortNoteTime(platform::TDateTime time);
// "dd.mm.yyyyг. (h:nn), dddd" with the full weekday name
std::string FormatNoteTimeWithWeekday(platform::TDateTime time);
// "dd.mm.yyyy"
std::string FormatDate(platform::TDateTime time);
// "dd mmmm yyyyг." with the month's name as a date says it ("12 декабря 2026г.")
std::string FormatDayMonthYear(platform::TDateTime time);
// "dddd, dd mmmm yyyy (h:nn)": the weekday, the day, the month's name, the
// year and the time ("суббота, 12 декабря 2026 (9:05)")
std::string FormatLongDateTime(platform::TDateTime time);
// Whether a note was changed after it was made: a modification within two
// seconds of the creation (either way, as clocks go) is the creation itself.
bool ChangedSinceCreation(platform::TDateTime created, platform::TDateTime modified);
// "мало значимая", "обычная", "важная", "незабываемая"; "?" otherwise.
std::string CategoryName(std::uint8_t category);

}  // namespace pelinor
