/*
 * Checks the date serial: whole days counted from 30 December 1899, with the time of day as the
 * fraction, so 2026-12-12 at 18:00 is 46368 + 18/24 = 46368.75.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

using namespace pelinor::platform;

TEST(DateTime, KnownDayNumbers) {
  EXPECT_DOUBLE_EQ(encode_date_time(1899, 12, 30), 0.0);
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2.
  EXPECT_DOUBLE_EQ(encode_date_time(1900, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(encode_date_time(2000, 1, 1), 36526.0);
  EXPECT_DOUBLE_EQ(encode_date_time(2026, 12, 12, 18, 0), 46368.75);
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndCarries) {
  DateTimeParts p = decode_date_time(encode_date_time(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.minute, 59);
  EXPECT_EQ(p.second, 59);
  EXPECT_EQ(p.msec, 999);
  EXPECT_EQ(p.day_of_week, 4);  // Thursday
  // A value a hair below midnight rounds to the millisecond and carries over into 2000-01-01 at
  // 00:00.
  DateTimeParts q = decode_date_time(36526.0 - 1e-10);
  EXPECT_EQ(q.year, 2000);
  EXPECT_EQ(q.day, 1);
  EXPECT_EQ(q.hour, 0);
}

TEST(DateTime, DateOfDropsTheTime) {
  EXPECT_DOUBLE_EQ(date_of(46368.75), 46368.0);
  EXPECT_GT(now(), encode_date_time(2020, 1, 1));
}
