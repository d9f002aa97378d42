/*
 * Converts between calendar fields, the base's day-number values and Unix seconds in local time.
 * Calendar arithmetic goes through two proleptic Gregorian helpers that count days from 1 January
 * 1970, shifted by kUnixEpochDay. encode_date_time and decode_date_time are the core; date_of, now
 * and the Unix conversions build on them. tick_count reads a separate monotonic clock.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace pelinor::platform {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kUnixEpochDay = 25569;  // 1 January 1970 as a day number

// Days since 1 January 1970 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to start on 1 March so that a leap day falls last; January and February
  // count to the year before.
  y -= m <= 2;
  // Floor division into 400-year eras of 146097 days, so years before 0 still give a yoe from 0 to
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

}  // namespace

TDateTime encode_date_time(int year, int month, int day, int hour, int minute, int second,
                           int msec) {
  // Example: 1 January 1970 at 12:00 gives days 0 + 25569 and a time of 43200000 ms, so 25569.5.
  std::int64_t days = days_from_civil(year, static_cast<unsigned>(month),
                                      static_cast<unsigned>(day)) + kUnixEpochDay;
  double time = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec;
  return static_cast<double>(days) + time / kMsPerDay;
}

DateTimeParts decode_date_time(TDateTime value) {
  // Whole milliseconds from the day-zero midnight, rounded like the format's
  // readers do, so 0.99999999 of a day carries into the next day.
  auto total = static_cast<std::int64_t>(std::llround(value * kMsPerDay));
  // Floor division, so a value just before day zero lands on the day before: total -1 gives days
  // -1 and ms 86399999, that is 23:59:59.999.
  std::int64_t days = total >= 0 ? total / kMsPerDay : (total - kMsPerDay + 1) / kMsPerDay;
  std::int64_t ms = total - days * kMsPerDay;
  DateTimeParts p;
  civil_from_days(days - kUnixEpochDay, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.msec = static_cast<int>(ms % 1000);
  // Day 0 (30 December 1899) was a Saturday.
  p.day_of_week = static_cast<int>(((days % 7) + 7 + 6) % 7);
  return p;
}

TDateTime date_of(TDateTime value) {
  // Going through decode applies its rounding, so a value a hair below midnight yields the next
  // date.
  DateTimeParts p = decode_date_time(value);
  return encode_date_time(p.year, p.month, p.day);
}

TDateTime now() {
  using namespace std::chrono;
  auto t = system_clock::now();
  std::time_t secs = system_clock::to_time_t(t);
  // The local time of the same second is worked out once: every new
  // object of the store asks for the time, thousands of times a second.
  thread_local std::time_t known_secs = -1;
  thread_local std::tm known{};
  // The cache is per thread, so it needs no locking; a new second refreshes it.
  if (secs != known_secs) {
    localtime_r(&secs, &known);
    known_secs = secs;
  }
  const std::tm& local = known;
  int ms = static_cast<int>(duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000);
  return encode_date_time(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, ms);
}

// To the millisecond, as the base keeps every time it makes itself.
TDateTime from_unix_time(double seconds) {
  // Rounding to milliseconds before splitting keeps 1.9996 s from becoming second 1 with 1000 ms:
  // it gives 2000 ms, second 2, ms 0; -0.5 s gives second -1 plus 500 ms.
  const double ms_total = std::round(seconds * 1000.0);
  const double whole = std::floor(ms_total / 1000.0);
  const std::time_t secs = static_cast<std::time_t>(whole);
  std::tm local{};
  localtime_r(&secs, &local);
  return encode_date_time(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, static_cast<int>(ms_total - whole * 1000.0));
}

double to_unix_time(TDateTime value) {
  const DateTimeParts p = decode_date_time(value);
  std::tm local{};
  local.tm_year = p.year - 1900;
  local.tm_mon = p.month - 1;
  local.tm_mday = p.day;
  local.tm_hour = p.hour;
  local.tm_min = p.minute;
  local.tm_sec = p.second;
  // -1 lets mktime decide whether daylight saving applies to that local time.
  local.tm_isdst = -1;
  return static_cast<double>(std::mktime(&local)) + p.msec / 1000.0;
}

std::uint32_t tick_count() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Only the low 32 bits are kept, so the count wraps about every 49.7 days.
  return static_cast<std::uint32_t>(ms);
}

}  // namespace pelinor::platform
