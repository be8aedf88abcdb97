// The C run time's calendar conversions and the time zone, as the date and time text of the text
// library uses them: the current time, broken-down local and UTC time, their reverse conversions
// and the zone bias. time_t is 64-bit here, so every 32-bit time value converts with its true date.
#pragma once

#include "platform/base/types.h"

// The C standard's broken-down time: its nine fields in their standard order. Our own record:
// glibc's struct tm has more fields, so callers copy field by field and never cast.
struct CalendarTime {
  int second;    // 0-60
  int minute;    // 0-59
  int hour;      // 0-23
  int day;       // day of the month, 1-31
  int month;     // 0-11
  int year;      // year minus 1900
  int weekday;   // 0 = Sunday
  int yearDay;   // 0-365
  int daylight;  // 1 daylight saving time, 0 standard time, -1 unknown (let the conversion decide)
};

// Seconds since 1970-01-01 00:00:00 UTC now (the C library's time()).
LONGLONG CurrentTimeSeconds();

// Breaks the seconds down as local time (localtime_r) or as UTC (gmtime_r). FALSE, and the
// record cleared, when the year does not fit.
BOOL LocalTimeOfSeconds(LONGLONG seconds, CalendarTime* out);
BOOL UtcTimeOfSeconds(LONGLONG seconds, CalendarTime* out);

// The seconds of a broken-down local time (mktime): the daylight field 1 reads the fields as
// daylight saving time, 0 as standard time, -1 lets the zone's rules decide. Fields out of range
// are normalised in the record, which also receives the weekday and day of the year. FALSE when
// the result cannot be represented; *seconds is then left alone.
BOOL SecondsOfLocalTime(CalendarTime* fields, LONGLONG* seconds);
// The same for a broken-down UTC time (timegm); the daylight field is ignored.
BOOL SecondsOfUtcTime(CalendarTime* fields, LONGLONG* seconds);

// The zone bias: seconds to add to local standard time to obtain UTC (positive west of
// Greenwich, -3600 for Central European Time), read after the zone settings are loaded afresh
// from TZ (tzset), so a test that changes TZ sees its zone at once.
LONG ZoneBiasSeconds();
