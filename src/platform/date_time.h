// Date-time values as the base stores them: days since 30 December 1899 with
// the time of day as the fraction (64-bit floating point). 0 = not set.
#pragma once

#include <cstdint>

namespace pelinor::platform {

using TDateTime = double;

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, msec = 0;
  int day_of_week = 6;  // 0 = Sunday … 6 = Saturday
};

// The local time now.
TDateTime now();
TDateTime encode_date_time(int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0, int msec = 0);
DateTimeParts decode_date_time(TDateTime value);
// Whole days of a value (its date without the time of day).
TDateTime date_of(TDateTime value);
// Seconds since 1970-01-01 UTC as the local time, and back.
TDateTime from_unix_time(double seconds);
double to_unix_time(TDateTime local);

// A span of seconds as a date-time difference (a fraction of a day).
constexpr TDateTime seconds(double count) { return count / 86400.0; }

// Milliseconds of a monotonic clock, wrapping at 2^32 like a tick counter.
std::uint32_t tick_count();

}  // namespace pelinor::platform
