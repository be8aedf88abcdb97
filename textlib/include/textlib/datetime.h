// Date and time text: time values (unsigned 32-bit seconds since 1970-01-01 00:00:00 UTC) written
// in layouts chosen by TTT_* flags, with German day and month abbreviations by default, and dates
// and times read from text in the common layouts (German, ISO, US, the C library's form, month
// names, 12-hour PM, fractions, named and numeric zones). The file list shows its times here.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The broken-down time of both directions. The fields stand in the order of the C standard's
// broken-down time, but this is our own record: copy it field by field, never cast it.
struct DateTimeFields {
  int32_t seconds;  // 0-59
  int32_t minutes;  // 0-59
  int32_t hours;    // 0-23
  int32_t day;      // day of the month, 1-31
  int32_t month;    // 0-11
  int32_t year;     // year minus 1900
  // 0 = Sunday in the low 8 bits; with DTP_STORE_ZONE the zone offset in seconds shifted left
  // by 8 is ORed in (so weekday >> 8 gives the signed offset back).
  int32_t weekday;
  int32_t fraction;  // fraction of seconds in the unit of the DTP_FRACTION_* flag
  int32_t daylight;  // 1 daylight saving time, 0 standard time, -1 let the conversion decide
};

// Format flags of TimeToTextA/W; bits 24-31 carry the char of TTT_TIME_PREFIX.
inline constexpr DWORD TTT_WEEKDAY = 0x1;             // the day name first
inline constexpr DWORD TTT_TIME = 0x2;                // hours and minutes
inline constexpr DWORD TTT_DMY = 0x4;                 // the date as day, month, year
inline constexpr DWORD TTT_MONTH_NAME = 0x8;          // the month as its name
inline constexpr DWORD TTT_CENTURY = 0x10;            // four-digit year
inline constexpr DWORD TTT_SECONDS = 0x20;            // seconds after the minutes (with TTT_TIME)
inline constexpr DWORD TTT_YMD = 0x40;                // year, month, day (when TTT_DMY is clear)
inline constexpr DWORD TTT_ZONE = 0x80;               // the zone offset after the time
inline constexpr DWORD TTT_UTC = 0x100;               // UTC instead of local time
inline constexpr DWORD TTT_WEEKDAY_COMMA = 0x200;     // ',' (or '/') and the blank char after it
inline constexpr DWORD TTT_TIME_PREFIX = 0x400;       // the char in bits 24-31 before the hours
inline constexpr DWORD TTT_COMPACT_TIME = 0x1000;     // no separator inside the time
inline constexpr DWORD TTT_NO_DATE_BLANK = 0x2000;    // nothing after the date
inline constexpr DWORD TTT_TIME_UNDERSCORE = 0x4000;  // '_' as time separator
inline constexpr DWORD TTT_UNDERSCORE = 0x8000;       // the blank char is '_'
inline constexpr DWORD TTT_SLASH = 0x10000;           // '/' as date separator and after the day
inline constexpr DWORD TTT_TIME_MINUS = 0x20000;      // '-' as time separator
inline constexpr DWORD TTT_NO_NUL = 0x40000;          // no terminating NUL
inline constexpr DWORD TTT_ADD_BIAS = 0x80000;        // add the cached zone bias, show as UTC
// TTT_TIME_PREFIX with its char.
constexpr DWORD TttTimePrefix(char c) {
  return TTT_TIME_PREFIX | (static_cast<DWORD>(static_cast<unsigned char>(c)) << 24);
}
// The file list's layout: 2024-05-17 13:45.
inline constexpr DWORD TTT_FILE_LIST = TTT_YMD | TTT_CENTURY | TTT_TIME;

// Parse flags of ParseDateTimeA/W and TextToTimeA/W.
inline constexpr DWORD DTP_TIME = 0x2;                 // read the time part
inline constexpr DWORD DTP_DATE = 0x4;                 // read the date part
inline constexpr DWORD DTP_NOW_TIME = 0x80;            // missing time fields from the current time
inline constexpr DWORD DTP_UTC = 0x100;                // "now" is UTC; TextToTime reads UTC
inline constexpr DWORD DTP_STORE_ZONE = 0x200;         // zone offset into the weekday field
inline constexpr DWORD DTP_KEEP_LEADING_WORD = 0x400;  // a leading word is never dropped
inline constexpr DWORD DTP_ISO_FILL = 0x800;           // zero seconds or fraction before a zone
inline constexpr DWORD DTP_ORDER_DMY = 0x0;            // fixed orders (with DTP_FIXED_ORDER)
inline constexpr DWORD DTP_ORDER_MDY = 0x1000;
inline constexpr DWORD DTP_ORDER_YMD = 0x2000;
inline constexpr DWORD DTP_ORDER_MY = 0x3000;  // month and year: day 1 of that month
inline constexpr DWORD DTP_ORDER_MASK = 0x3000;
inline constexpr DWORD DTP_SWAP_LAST = 0x4000;     // then the second and third fields swap
inline constexpr DWORD DTP_FIXED_ORDER = 0x8000;   // a fixed field order, no heuristics
inline constexpr DWORD DTP_FRACTION_MS = 0x10000;  // fraction of seconds as milliseconds
inline constexpr DWORD DTP_FRACTION_US = 0x20000;  // as microseconds (before MS)
inline constexpr DWORD DTP_FRACTION_NS = 0x40000;  // as nanoseconds (before both)
inline constexpr DWORD DTP_NO_DST = 0x80000;       // TextToTime: local time without daylight saving
inline constexpr DWORD DTP_NOW_DATE = 0x100000;    // missing date fields from the current date

// Result bits: each is set when that field was taken from the text.
inline constexpr DWORD DTF_FRACTION = 0x01;
inline constexpr DWORD DTF_SECONDS = 0x02;
inline constexpr DWORD DTF_MINUTES = 0x04;
inline constexpr DWORD DTF_HOURS = 0x08;
inline constexpr DWORD DTF_DAY = 0x10;
inline constexpr DWORD DTF_MONTH = 0x20;
inline constexpr DWORD DTF_YEAR = 0x40;
inline constexpr DWORD DTF_ZONE = 0x80;

// The name tables: 7 day names of 3 chars (Sunday first) and 12 month names of 4 chars (January
// first), not terminated. The defaults are German ("So ", "Mär." with byte 0xE4; the 16-bit
// March is "Mar."); the English month names serve only the reader.
extern const char* DayNameTable[7];
extern const WCHAR* DayNameTableW[7];
extern const char* MonthNameTable[12];
extern const WCHAR* MonthNameTableW[12];
extern const char* const EnglishMonthNameTable[12];
extern const WCHAR* const EnglishMonthNameTableW[12];

// One entry of the zone table: the name length (2-5), the upper-case name padded with zero bytes
// and the offset as hours * 100 + minutes. The 40 entries are sorted by name length, then name:
// ZoneOffsetFromName searches them by halves.
struct TimeZoneEntry {
  unsigned char length;
  char name[7];
  int16_t offset;
};
inline constexpr int TIME_ZONE_COUNT = 40;
extern const TimeZoneEntry TimeZoneTable[TIME_ZONE_COUNT];

// Writes the time value as text (at most 31 chars and the NUL, the buffer must hold them) and
// returns the chars written without the NUL. TTT_ZONE writes '-' for a zone bias of zero or more
// (UTC gives -00:00, CET in summer +02:00).
int TimeToTextA(char* buffer, uint32_t value, DWORD flags);
int TimeToTextW(WCHAR* buffer, uint32_t value, DWORD flags);

// Replaces the month names (48 chars, 12 x 4) and/or the day names (21 chars, 7 x 3) for the rest
// of the process; a null argument keeps those names. The tables are process-wide without a lock:
// SetDateNamesA/W must not run while another thread formats or reads dates.
void SetDateNamesA(const char* months, const char* days);
void SetDateNamesW(const WCHAR* months, const WCHAR* days);

// Reads a date and time text into the record (cleared to 1970-01-01 00:00:00 first) and returns
// the DTF_* bits of the fields taken from the text. The N forms read at most n chars (never more
// than 63) of a text that need not be terminated.
DWORD ParseDateTimeA(const char* text, DateTimeFields* fields, DWORD flags);
DWORD ParseDateTimeW(const WCHAR* text, DateTimeFields* fields, DWORD flags);
DWORD ParseDateTimeNA(const char* text, DateTimeFields* fields, DWORD flags, int n);
DWORD ParseDateTimeNW(const WCHAR* text, DateTimeFields* fields, DWORD flags, int n);

// Reads the text as ParseDateTimeA does and converts it to seconds since 1970 UTC: as UTC with
// DTP_UTC, in the zone the text names when it names one, else as local time. 0 when the record
// cannot be converted or the result lies before 1970 or after 2106-02-07 06:28:15 UTC. found
// (may be null) receives the result bits.
uint32_t TextToTimeA(const char* text, DWORD flags, DWORD* found);
uint32_t TextToTimeW(const WCHAR* text, DWORD flags, DWORD* found);
uint32_t TextToTimeNA(const char* text, DWORD flags, int n, DWORD* found);
uint32_t TextToTimeNW(const WCHAR* text, DWORD flags, int n, DWORD* found);

// The month (1-12) of the name at the text after blanks, compared over at most 3 chars with the
// month table and the English one; always a month: "xyz" gives 1, "Ma" 3, "AM" 4.
int MonthFromNameA(const char* text);
int MonthFromNameW(const WCHAR* text);

// The Gregorian weekday (0 = Sunday) of day (1-31), month (1-12) and the full year.
int WeekdayFromDate(int day, int month, int year);

// The offset (hours * 100 + minutes) of a zone name of length chars at name, the chars step bytes
// apart (1 for 8-bit, 2 for 16-bit text), compared without regard to ASCII case; -1 when the
// table does not hold it.
int ZoneOffsetFromName(const void* name, int length, int step);

// The zone bias (seconds to add to local standard time to obtain UTC) as read once per process
// on first use and kept (the ZoneBiasCache of TTT_ADD_BIAS).
int32_t CachedZoneBias();
