/*
 * Formats note times and categories as text for display. Each function decodes a TDateTime into
 * its parts with decode_date_time and builds its form with snprintf into a fixed buffer. The
 * longer forms reuse FormatNoteTime or DayMonthYear.
 */
#include "logic/note_dates.h"

#include <cmath>
#include <cstdio>

#include "logic/logic_texts.h"

namespace pelinor {
namespace {

// Sunday first, as DateTimeParts::day_of_week counts.
constexpr std::string_view kWeekdays[] = {"воскресенье", "понедельник", "вторник", "среда",
                                          "четверг",     "пятница",     "суббота"};
// The month as a date names it (the genitive: "12 декабря").
constexpr std::string_view kMonths[] = {"января", "февраля", "марта",    "апреля",
                                        "мая",    "июня",    "июля",     "августа",
                                        "сентября", "октября", "ноября", "декабря"};
// Indexed by category minus one, from 1, the least important, to 4, the most.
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
  // day_of_week % 7 keeps the index inside kWeekdays.
  return FormatNoteTime(time) + ", " + Cp(kWeekdays[p.day_of_week % 7]);
}

std::string FormatDate(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  char text[24];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.day, p.month, p.year);
  return text;
}

namespace {

// "dd mmmm yyyy"
std::string DayMonthYear(const platform::DateTimeParts& p) {
  char day[8], year[8];
  std::snprintf(day, sizeof day, "%02d ", p.day);
  std::snprintf(year, sizeof year, " %04d", p.year);
  // (month + 11) % 12 maps month 1 to index 0 and month 12 to index 11.
  return day + Cp(kMonths[(p.month + 11) % 12]) + year;
}

}  // namespace

std::string FormatDayMonthYear(platform::TDateTime time) {
  return DayMonthYear(platform::decode_date_time(time)) + Cp("г.");
}

std::string FormatLongDateTime(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  char clock[16];
  std::snprintf(clock, sizeof clock, " (%d:%02d)", p.hour, p.minute);
  return Cp(kWeekdays[p.day_of_week % 7]) + ", " + DayMonthYear(p) + clock;
}

std::string CategoryName(std::uint8_t category) {
  // Values outside 1 to 4, including 0, give "?" before the table is indexed.
  if (category < 1 || category > 4) return "?";
  return Cp(kCategories[category - 1]);
}

bool ChangedSinceCreation(platform::TDateTime created, platform::TDateTime modified) {
  // The test is strictly greater, so times exactly two seconds apart still count as unchanged.
  return std::fabs(modified - created) > platform::seconds(2);
}

}  // namespace pelinor
