// Tests of the calendar conversions and the zone bias under zones with and without daylight
// saving time: true dates beyond 2038, the daylight flag of the local conversion, and the
// genuine -1 of 1969-12-31 23:59:59 beside real failures.
#include "platform/kernel/timezone.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/kernel/kernel.h"
#include "testsupport/timezone.h"

namespace {

// Takes the calendar year and a month from 1, and stores years since 1900 and a month from 0:
// 2024, 5 becomes 124, 4. Nothing is range-checked, so month 13 passes through as 12 for the
// conversion to normalise.
CalendarTime Fields(int year, int month, int day, int hour, int minute, int second, int dst) {
  CalendarTime f{};
  f.year = year - 1900;
  f.month = month - 1;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  f.daylight = dst;
  return f;
}

// The bias is what is added to local standard time to get UTC, so zones east of Greenwich are
// negative: 5:30 hours east is -(5 * 3600 + 1800) = -19800. Daylight saving never enters it.
TEST(ZoneBias, SecondsWestOfGreenwichInStandardTime) {
  const struct {
    const char* zone;
    LONG bias;
  } cases[] = {{kZoneCet, -3600}, {kZoneUtc, 0}, {kZoneNewYork, 18000}, {"IST-5:30", -19800}};
  for (const auto& c : cases) {
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(ZoneBiasSeconds(), c.bias) << c.zone;
  }
}

// The bias has to follow the zone in force at each call; a value kept from the first zone would
// fail the second check.
TEST(ZoneBias, FollowsAChangeOfTz) {
  {
    ScopedTimeZone zone(kZoneCet);
    EXPECT_EQ(ZoneBiasSeconds(), -3600);
  }
  ScopedTimeZone zone(kZoneNewYork);
  EXPECT_EQ(ZoneBiasSeconds(), 18000);
}

TEST(BrokenDownTime, UtcHasTrueDatesUpTo2106) {
  // The values straddle the limits of signed and unsigned 32-bit seconds. Weekdays count from
  // Sunday as 0, so 1970-01-01, a Thursday, is 4.
  const struct {
    LONGLONG value;
    int year, month, day, hour, minute, second, weekday;
  } cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 4},
      {2147483647LL, 2038, 1, 19, 3, 14, 7, 2},
      {2147483648LL, 2038, 1, 19, 3, 14, 8, 2},
      {4294967295LL, 2106, 2, 7, 6, 28, 15, 0},
      {1715946330LL, 2024, 5, 17, 11, 45, 30, 5},
  };
  for (const auto& c : cases) {
    CalendarTime f;
    ASSERT_TRUE(UtcTimeOfSeconds(c.value, &f));
    EXPECT_EQ(f.year + 1900, c.year) << c.value;
    EXPECT_EQ(f.month + 1, c.month) << c.value;
    EXPECT_EQ(f.day, c.day) << c.value;
    EXPECT_EQ(f.hour, c.hour) << c.value;
    EXPECT_EQ(f.minute, c.minute) << c.value;
    EXPECT_EQ(f.second, c.second) << c.value;
    EXPECT_EQ(f.weekday, c.weekday) << c.value;
    EXPECT_EQ(f.daylight, 0);
  }
}

TEST(BrokenDownTime, LocalFollowsTheZoneAndItsDaylightSaving) {
  {
    ScopedTimeZone zone(kZoneCet);
    CalendarTime f;
    ASSERT_TRUE(LocalTimeOfSeconds(1715946330LL, &f));  // 2024-05-17 11:45:30 UTC
    // Both dates give hour 13, from 11 + 2 in summer and 12 + 1 in winter, so only the daylight
    // flag tells them apart.
    EXPECT_EQ(f.hour, 13);
    EXPECT_EQ(f.daylight, 1);
    ASSERT_TRUE(LocalTimeOfSeconds(1705492800LL, &f));  // 2024-01-17 12:00:00 UTC
    EXPECT_EQ(f.hour, 13);
    EXPECT_EQ(f.daylight, 0);
    ASSERT_TRUE(LocalTimeOfSeconds(4294967295LL, &f));
    EXPECT_EQ(f.year + 1900, 2106);
    EXPECT_EQ(f.hour, 7);
  }
  ScopedTimeZone zone(kZoneUtc);
  CalendarTime f;
  ASSERT_TRUE(LocalTimeOfSeconds(1715946330LL, &f));
  EXPECT_EQ(f.hour, 11);
  EXPECT_EQ(f.daylight, 0);
}

TEST(BrokenDownTime, AYearBeyondTheRecordFails) {
  CalendarTime f;
  // A non-zero hour, so the check after the failed call shows that the record was cleared and not
  // left as it was.
  f.hour = 5;
  EXPECT_FALSE(UtcTimeOfSeconds(LLONG_MAX, &f));
  EXPECT_EQ(f.hour, 0);
  EXPECT_FALSE(LocalTimeOfSeconds(LLONG_MIN, &f));
}

TEST(LocalConversion, HonoursTheDaylightFlag) {
  ScopedTimeZone zone(kZoneCet);
  const LONGLONG summer = 1715946300LL;  // 2024-05-17 13:45:00 CEST = 11:45:00 UTC
  // Flags -1 and 1 both read 13:45 as summer time, 11:45 UTC. Flag 0 reads it as standard time,
  // 12:45 UTC, an hour later; the record is then rewritten as 14:45 with the daylight flag set to
  // 1.
  const struct {
    int dst;
    LONGLONG value;
    int hourAfter;  // the normalised record
  } cases[] = {{-1, summer, 13}, {1, summer, 13}, {0, summer + 3600, 14}};
  for (const auto& c : cases) {
    CalendarTime f = Fields(2024, 5, 17, 13, 45, 0, c.dst);
    LONGLONG value = 0;
    ASSERT_TRUE(SecondsOfLocalTime(&f, &value)) << c.dst;
    EXPECT_EQ(value, c.value) << c.dst;
    EXPECT_EQ(f.hour, c.hourAfter) << c.dst;
    EXPECT_EQ(f.daylight, 1) << c.dst;
    EXPECT_EQ(f.weekday, 5) << c.dst;
  }
  // In winter the flag -1 and 0 agree.
  CalendarTime w = Fields(2024, 1, 17, 13, 0, 0, -1);
  LONGLONG value = 0;
  ASSERT_TRUE(SecondsOfLocalTime(&w, &value));
  EXPECT_EQ(value, 1705492800LL);
  // Built anew because the conversion writes its normalised form, the daylight flag included, back
  // into the record.
  w = Fields(2024, 1, 17, 13, 0, 0, 0);
  ASSERT_TRUE(SecondsOfLocalTime(&w, &value));
  EXPECT_EQ(value, 1705492800LL);
}

TEST(LocalConversion, WithoutDaylightSavingInUtc) {
  ScopedTimeZone zone(kZoneUtc);
  CalendarTime f = Fields(2024, 5, 17, 11, 45, 0, -1);
  LONGLONG value = 0;
  ASSERT_TRUE(SecondsOfLocalTime(&f, &value));
  EXPECT_EQ(value, 1715946300LL);
  f = Fields(2024, 5, 17, 11, 45, 0, 0);
  ASSERT_TRUE(SecondsOfLocalTime(&f, &value));
  EXPECT_EQ(value, 1715946300LL);
}

TEST(UtcConversion, NormalisesAndReachesBeyond2038) {
  const struct {
    CalendarTime in;
    LONGLONG value;
  } cases[] = {
      {Fields(1970, 1, 1, 0, 0, 0, 0), 0},
      {Fields(1970, 1, 2, 0, 0, 0, 1), 86400},  // the daylight flag is ignored
      {Fields(2038, 1, 19, 3, 14, 8, 0), 2147483648LL},
      {Fields(2106, 2, 7, 6, 28, 15, 0), 4294967295LL},
      {Fields(2024, 5, 17, 11, 45, 0, 0), 1715946300LL},
      {Fields(2024, 13, 1, 0, 0, 0, 0), 1735689600LL},  // month 13: 2025-01-01
      {Fields(2200, 1, 1, 0, 0, 0, 0), 7258118400LL},
  };
  for (const auto& c : cases) {
    CalendarTime f = c.in;
    // None of the expected values is -5, so a conversion that succeeds without storing its result
    // is noticed.
    LONGLONG value = -5;
    ASSERT_TRUE(SecondsOfUtcTime(&f, &value)) << c.value;
    EXPECT_EQ(value, c.value);
  }
}

// The C library's conversions return -1 for failure, but -1 is also the true value of this second.
// Success is therefore told by the return value, and the seconds are looked at separately.
TEST(UtcConversion, MinusOneIsGenuineOnlyForTheSecondBeforeTheEpoch) {
  CalendarTime f = Fields(1969, 12, 31, 23, 59, 59, 0);
  LONGLONG value = 0;
  ASSERT_TRUE(SecondsOfUtcTime(&f, &value));
  EXPECT_EQ(value, -1);

  f = Fields(1900, 1, 1, 0, 0, 0, 0);
  f.year = INT_MAX;  // with the months carried over, the year does not fit the record
  // Month 1200 carries 100 years into a year already at INT_MAX.
  f.month = 1200;
  value = 7;
  EXPECT_FALSE(SecondsOfUtcTime(&f, &value));
  // A failed conversion leaves the caller's value untouched, in UTC and, below, in local time.
  EXPECT_EQ(value, 7);
  f = Fields(1900, 1, 1, 0, 0, 0, -1);
  f.year = INT_MAX;
  f.month = 1200;
  ScopedTimeZone zone(kZoneCet);
  EXPECT_FALSE(SecondsOfLocalTime(&f, &value));
  EXPECT_EQ(value, 7);
}

TEST(CurrentTime, IsAfterThisCodeWasWritten) {
  // 1700000000 falls in November 2023; a count that started with the process or the machine would
  // be far below it.
  EXPECT_GT(CurrentTimeSeconds(), 1700000000LL);
}

}  // namespace
