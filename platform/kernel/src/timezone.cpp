// The calendar conversions of the C library behind the layer's own record: localtime_r, gmtime_r,
// mktime and timegm with a 64-bit time_t, and the zone bias that tzset leaves in `timezone`.
// The date and time text of the text library (TimeToTextA, TextToTimeA) stands on these.
#include "platform/kernel/timezone.h"

#include <time.h>

#include <cstring>

static_assert(sizeof(time_t) == 8, "every 32-bit time value must convert with its true date");

namespace {

void FromTm(const struct tm& t, CalendarTime* out) {
  out->second = t.tm_sec;
  out->minute = t.tm_min;
  out->hour = t.tm_hour;
  out->day = t.tm_mday;
  out->month = t.tm_mon;
  out->year = t.tm_year;
  out->weekday = t.tm_wday;
  out->yearDay = t.tm_yday;
  out->daylight = t.tm_isdst;
}

struct tm ToTm(const CalendarTime& f) {
  struct tm t;
  std::memset(&t, 0, sizeof t);
  t.tm_sec = f.second;
  t.tm_min = f.minute;
  t.tm_hour = f.hour;
  t.tm_mday = f.day;
  t.tm_mon = f.month;
  t.tm_year = f.year;
  t.tm_wday = f.weekday;
  t.tm_yday = f.yearDay;
  t.tm_isdst = f.daylight;
  return t;
}

bool SameMoment(const struct tm& a, const struct tm& b) {
  return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour &&
         a.tm_mday == b.tm_mday && a.tm_mon == b.tm_mon && a.tm_year == b.tm_year;
}

template <class Break>
BOOL BreakDown(LONGLONG seconds, CalendarTime* out, Break breakDown) {
  const time_t value = static_cast<time_t>(seconds);
  struct tm t;
  if (breakDown(&value, &t) == nullptr) {
    std::memset(out, 0, sizeof *out);
    return FALSE;
  }
  FromTm(t, out);
  return TRUE;
}

// mktime and timegm give -1 both for failure and for 1969-12-31 23:59:59: a -1 is genuine only
// when the normalised record is the break-down of -1.
template <class Convert, class Break>
BOOL Seconds(CalendarTime* fields, LONGLONG* seconds, Convert convert, Break breakDown) {
  struct tm t = ToTm(*fields);
  const time_t value = convert(&t);
  if (value == static_cast<time_t>(-1)) {
    struct tm back;
    const time_t minusOne = -1;
    if (breakDown(&minusOne, &back) == nullptr || !SameMoment(t, back)) return FALSE;
  }
  FromTm(t, fields);
  *seconds = static_cast<LONGLONG>(value);
  return TRUE;
}

}  // namespace

LONGLONG CurrentTimeSeconds() {
  return static_cast<LONGLONG>(time(nullptr));
}

BOOL LocalTimeOfSeconds(LONGLONG seconds, CalendarTime* out) {
  return BreakDown(seconds, out, [](const time_t* v, struct tm* t) { return localtime_r(v, t); });
}

BOOL UtcTimeOfSeconds(LONGLONG seconds, CalendarTime* out) {
  return BreakDown(seconds, out, [](const time_t* v, struct tm* t) { return gmtime_r(v, t); });
}

BOOL SecondsOfLocalTime(CalendarTime* fields, LONGLONG* seconds) {
  return Seconds(
      fields, seconds, [](struct tm* t) { return mktime(t); },
      [](const time_t* v, struct tm* t) { return localtime_r(v, t); });
}

BOOL SecondsOfUtcTime(CalendarTime* fields, LONGLONG* seconds) {
  return Seconds(
      fields, seconds, [](struct tm* t) { return timegm(t); },
      [](const time_t* v, struct tm* t) { return gmtime_r(v, t); });
}

LONG ZoneBiasSeconds() {
  tzset();
  return static_cast<LONG>(timezone);
}
