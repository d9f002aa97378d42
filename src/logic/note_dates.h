// How the export, the printout and the import dialogs write times: day,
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
// "мало значимая", "обычная", "важная", "незабываемая"; "?" otherwise.
std::string CategoryName(std::uint8_t category);

}  // namespace pelinor
