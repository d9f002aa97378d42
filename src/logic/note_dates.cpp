#include "logic/note_dates.h"

#include <cstdio>

#include "logic/logic_texts.h"

namespace pelinor {
namespace {

// Sunday first, as DateTimeParts::day_of_week counts.
constexpr std::string_view kWeekdays[] = {"воскресенье", "понедельник", "вторник", "среда",
                                          "четверг",     "пятница",     "суббота"};
constexpr std::string_view kCategories[] = {"мало значимая", "обычная", "важная", "незабываемая"};

}  // namespace

std::string FormatNoteTime(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d%s. (%d:%02d)", p.day, p.month, p.year,
                Cp("г").c_str(), p.hour, p.minute);
  return text;
}

std::string FormatShortNoteTime(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d (%d:%02d)", p.day, p.month, p.hour, p.minute);
  return text;
}

std::string FormatNoteTimeWithWeekday(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  return FormatNoteTime(time) + ", " + Cp(kWeekdays[p.day_of_week % 7]);
}

std::string CategoryName(std::uint8_t category) {
  if (category < 1 || category > 4) return "?";
  return Cp(kCategories[category - 1]);
}

}  // namespace pelinor
