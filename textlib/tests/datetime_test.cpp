// Tests of the date and time text: the edge cases as tables run through the 8-bit,
// 16-bit and bounded forms alike, under a zone with daylight saving time (CET) and one without
// (UTC): the formatter's layouts, the month, weekday and zone look-ups, the reader's heuristics
// and the conversion of text to time values.
#include "textlib/datetime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/timezone.h"
#include "testsupport/timezone.h"

namespace {

// Code page 1252 bytes as 16-bit units.
std::u16string Widen(const std::string& s) {
  std::u16string w;
  // The step through unsigned char keeps bytes from 0x80 up at their value. Where plain char is
  // signed, 0xA0 would otherwise be sign-extended to 0xFFA0, and the 16-bit forms would be tested
  // with another character than the 8-bit ones.
  for (char c : s) w.push_back(static_cast<unsigned char>(c));
  return w;
}

// Keeps the low 8 bits of each unit, so it undoes Widen for units up to 255 and loses information
// above that.
std::string Narrow(const std::u16string& w) {
  std::string s;
  for (char16_t c : w) s.push_back(static_cast<char>(c));
  return s;
}

// The seconds of a local date and time in the zone in force.
uint32_t LocalValue(int year, int month, int day, int hour, int minute, int second) {
  CalendarTime c{};
  // The record counts years from 1900 and months from 0, so May 2024 goes in as year 124 and month
  // 4. The callers pass the calendar's own numbers.
  c.year = year - 1900;
  c.month = month - 1;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  // Neither 0 nor 1: the helper does not say whether daylight saving time applies, since its
  // callers give a date and the zone in force has to settle it.
  c.daylight = -1;
  LONGLONG v = 0;
  EXPECT_TRUE(SecondsOfLocalTime(&c, &v));
  // The value is cut to 32 bits without a check, so the date passed in must lie between 1970 and
  // early 2106. The tests here use 2024.
  return static_cast<uint32_t>(v);
}

std::string FormatA(uint32_t value, DWORD flags, int* count = nullptr) {
  char buf[40];
  // The filler makes the terminator check mean something: buf[n] can be 0 only if the formatter
  // wrote it, not because the stack happened to hold a zero. For the same reason this helper
  // cannot be used with TTT_NO_NUL, which has its own test with its own buffers.
  std::memset(buf, 'x', sizeof buf);
  const int n = TimeToTextA(buf, value, flags);
  if (count != nullptr) *count = n;
  EXPECT_EQ(buf[n], 0);
  EXPECT_LE(n, 31);
  // Built from the returned count and not up to the first NUL, so a terminator written too early
  // stays in the string and the comparison with the expected text fails.
  return std::string(buf, n);
}

std::u16string FormatW(uint32_t value, DWORD flags, int* count = nullptr) {
  WCHAR buf[40];
  // Filled unit by unit with the same marker as the 8-bit helper. The limit of 31 characters is
  // checked in FormatA alone; the tests compare the count of this form with the expected length
  // instead.
  for (WCHAR& c : buf) c = u'x';
  const int n = TimeToTextW(buf, value, flags);
  if (count != nullptr) *count = n;
  EXPECT_EQ(buf[n], 0);
  return std::u16string(buf, n);
}

// ---- TimeToTextA/W ---------------------------------------------------------------------------

struct FormatCase {
  DWORD flags;
  // One text serves both forms, the 16-bit one through Widen. Rows must therefore avoid names that
  // differ between the two sets of tables, such as March, which has a test of its own.
  const char* text;
};

// The local Friday 2024-05-17 13:45:30 in both test zones.
const FormatCase kLocalFriday[] = {
    {TTT_YMD | TTT_CENTURY | TTT_TIME, "2024-05-17 13:45"},
    {82, "2024-05-17 13:45"},
    {TTT_FILE_LIST | TTT_SECONDS, "2024-05-17 13:45:30"},
    {TTT_DMY, "17.05.24 "},
    {TTT_DMY | TTT_NO_DATE_BLANK, "17.05.24"},
    {TTT_DMY | TTT_MONTH_NAME | TTT_CENTURY, "17.Mai.2024 "},
    {TTT_DMY | TTT_MONTH_NAME | TTT_CENTURY | TTT_SLASH, "17/Mai.2024 "},
    {TTT_DMY | TTT_CENTURY | TTT_SLASH, "17/05/2024 "},
    {TTT_WEEKDAY | TTT_WEEKDAY_COMMA | TTT_DMY | TTT_CENTURY, "Fr, 17.05.2024 "},
    {TTT_WEEKDAY | TTT_WEEKDAY_COMMA | TTT_SLASH, "Fr/ "},
    {TTT_WEEKDAY | TTT_WEEKDAY_COMMA | TTT_UNDERSCORE, "Fr,_"},
    {TTT_WEEKDAY | TTT_UNDERSCORE, "Fr "},  // the name's own third char
    {TTT_WEEKDAY | TTT_DMY | TTT_CENTURY | TTT_TIME, "Fr 17.05.2024 13:45"},
    {TTT_TIME | TTT_COMPACT_TIME | TTT_SECONDS, "134530"},
    {TTT_YMD | TTT_CENTURY | TTT_NO_DATE_BLANK | TTT_TIME | TttTimePrefix('T'), "2024-05-17T13:45"},
    {TTT_YMD | TTT_MONTH_NAME | TTT_CENTURY, "2024-Mai-17 "},
    {TTT_YMD | TTT_MONTH_NAME | TTT_SLASH, "24/Mai/17 "},
    {TTT_YMD, "24-05-17 "},
    {TTT_DMY | TTT_YMD, "17.05.24 "},  // TTT_YMD only when TTT_DMY is clear
    {TTT_DMY | TTT_TIME | TTT_UNDERSCORE, "17.05.24_13:45"},
    {TTT_TIME | TTT_SECONDS | TTT_TIME_MINUS, "13-45-30"},
    {TTT_TIME | TTT_SECONDS | TTT_TIME_UNDERSCORE, "13_45_30"},
    {TTT_TIME | TTT_SECONDS | TTT_TIME_UNDERSCORE | TTT_TIME_MINUS, "13-45-30"},
    {TTT_SECONDS, ""},  // seconds and zone act only with the time
    {TTT_ZONE, ""},
    {0, ""},
    {TttTimePrefix('@'), ""},
    {TTT_TIME | TttTimePrefix('@'), "@13:45"},
};

class TimeToTextInZone : public ::testing::TestWithParam<const char*> {};

TEST_P(TimeToTextInZone, LayoutsOfTheLocalFriday) {
  ScopedTimeZone zone(GetParam());
  // The zone must be in force before this line, because the conversion depends on it. The same
  // wall clock time is 1715946330 under CET (11:45:30 UTC) and 1715953530 under UTC, yet the
  // expected layouts are the same for both.
  const uint32_t value = LocalValue(2024, 5, 17, 13, 45, 30);
  for (const FormatCase& c : kLocalFriday) {
    int n = -1;
    EXPECT_EQ(FormatA(value, c.flags, &n), c.text) << c.flags;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << c.flags;
    EXPECT_EQ(FormatW(value, c.flags, &n), Widen(c.text)) << c.flags;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << c.flags;
  }
}

TEST_P(TimeToTextInZone, UtcLayoutsAndTheZoneOffset) {
  ScopedTimeZone zone(GetParam());
  // A fixed moment this time, not a fixed wall clock time, so the TTT_UTC results must not depend
  // on the test parameter. A zero offset is written with a minus sign, as -00:00.
  const uint32_t utc1145 = 1715946330;  // 2024-05-17 11:45:30 UTC
  EXPECT_EQ(FormatA(utc1145, TTT_TIME | TTT_ZONE | TTT_UTC), "11:45-00:00");
  EXPECT_EQ(FormatW(utc1145, TTT_TIME | TTT_ZONE | TTT_UTC), u"11:45-00:00");
  // Compacting takes the colons out of the time but not out of the offset. The minus separator in
  // the next check does reach the offset: 11-45 is followed by -00-00.
  EXPECT_EQ(FormatA(utc1145, TTT_TIME | TTT_ZONE | TTT_UTC | TTT_COMPACT_TIME | TTT_SECONDS),
            "114530-00:00");
  EXPECT_EQ(FormatA(utc1145, TTT_TIME | TTT_ZONE | TTT_UTC | TTT_TIME_MINUS), "11-45-00-00");

  // The expected text depends on the zone under test. In CET the May value is shifted by two hours
  // and the January value below by one, so the pair shows that the offset is worked out for the
  // date being formatted and not once for the zone.
  const bool cet = std::strcmp(GetParam(), kZoneCet) == 0;
  EXPECT_EQ(FormatA(utc1145, TTT_TIME | TTT_ZONE), cet ? "13:45+02:00" : "11:45-00:00");
  const uint32_t winter = 1705492800;  // 2024-01-17 12:00:00 UTC
  EXPECT_EQ(FormatA(winter, TTT_TIME | TTT_ZONE | TTT_SECONDS),
            cet ? "13:00:00+01:00" : "12:00:00-00:00");
  EXPECT_EQ(FormatW(winter, TTT_TIME | TTT_ZONE | TTT_SECONDS | TTT_COMPACT_TIME),
            cet ? u"130000+01:00" : u"120000-00:00");
}

TEST_P(TimeToTextInZone, TrueDatesBeyond2038) {
  ScopedTimeZone zone(GetParam());
  // TTT_UTC makes the expected dates independent of the zone. The values around 0x80000000 check
  // that the time is taken as unsigned: it must come one second after 0x7FFFFFFF, in 2038, whereas
  // a signed reading would land in 1901. Without TTT_CENTURY the year 2106 shows as 06.
  const DWORD flags = TTT_UTC | TTT_DMY | TTT_CENTURY | TTT_TIME | TTT_SECONDS | TTT_WEEKDAY;
  EXPECT_EQ(FormatA(0xFFFFFFFFu, flags), "So 07.02.2106 06:28:15");
  EXPECT_EQ(FormatA(0x80000000u, flags), "Di 19.01.2038 03:14:08");
  EXPECT_EQ(FormatA(0x7FFFFFFFu, flags), "Di 19.01.2038 03:14:07");
  EXPECT_EQ(FormatW(0xFFFFFFFFu, flags), u"So 07.02.2106 06:28:15");
  EXPECT_EQ(FormatA(0, flags), "Do 01.01.1970 00:00:00");
  EXPECT_EQ(FormatA(0xFFFFFFFFu, TTT_UTC | TTT_DMY), "07.02.06 ");
  EXPECT_EQ(FormatA(0xFFFFFFFFu, TTT_UTC | TTT_YMD | TTT_CENTURY), "2106-02-07 ");
}

// Runs the parameterised tests above once per zone. A zone added here also needs its expectations
// in the tests that tell CET from the rest with a yes or no.
INSTANTIATE_TEST_SUITE_P(Zones, TimeToTextInZone, ::testing::Values(kZoneCet, kZoneUtc));

TEST(TimeToText, TheLongestLayoutFits31Chars) {
  ScopedTimeZone zone(kZoneCet);
  // The length adds up as "Fr, " 4, "17.Mai." 7, "2024 " 5, the prefix T 1, "13:45:30" 8 and
  // "+02:00" 6, together 31. With the terminator a caller needs 32 characters, so a longer name or
  // a new separator would break callers that reserve just that.
  const DWORD flags = TTT_WEEKDAY | TTT_WEEKDAY_COMMA | TTT_DMY | TTT_MONTH_NAME | TTT_CENTURY |
                      TTT_TIME | TTT_SECONDS | TTT_ZONE | TttTimePrefix('T');
  int n = 0;
  EXPECT_EQ(FormatA(1715946330, flags, &n), "Fr, 17.Mai.2024 T13:45:30+02:00");
  EXPECT_EQ(n, 31);
}

TEST(TimeToText, MarchIsAnUmlautOnlyIn8Bit) {
  ScopedTimeZone zone(kZoneUtc);
  const uint32_t march = 1709294400;  // 2024-03-01 12:00 UTC
  EXPECT_EQ(FormatA(march, TTT_DMY | TTT_MONTH_NAME | TTT_NO_DATE_BLANK), "01.M\xE4r.24");
  EXPECT_EQ(FormatW(march, TTT_DMY | TTT_MONTH_NAME | TTT_NO_DATE_BLANK), u"01.Mar.24");
  // Row 2 is March, as the table counts from 0. The cast is needed because 0xE4 in a signed char
  // is negative and would not equal the int 0xE4.
  EXPECT_EQ(static_cast<unsigned char>(MonthNameTable[2][1]), 0xE4);
}

TEST(TimeToText, NoNulLeavesTheBufferAfterTheText) {
  ScopedTimeZone zone(kZoneUtc);
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(TimeToTextA(buf, 1715946330, TTT_TIME | TTT_NO_NUL), 5);
  // Takes one character more than the count returned: the sixth must still be the filler, which
  // proves that no terminator was written behind the five characters of the time.
  EXPECT_EQ(std::string(buf, 6), "11:45x");
  WCHAR wbuf[8];
  for (WCHAR& c : wbuf) c = u'x';
  EXPECT_EQ(TimeToTextW(wbuf, 1715946330, TTT_TIME | TTT_NO_NUL), 5);
  EXPECT_EQ(std::u16string(wbuf, 6), u"11:45x");
}

TEST(TimeToText, AddBiasShowsTheValuePlusTheCachedBiasAsUtc) {
  ScopedTimeZone zone(kZoneCet);
  // The bias may have been cached by an earlier test under another zone, so its value cannot be
  // written down here. The checks below are phrased relative to whatever it is, and the second
  // call must return the same number.
  const int32_t bias = CachedZoneBias();  // as first read in this process
  EXPECT_EQ(CachedZoneBias(), bias);
  const DWORD flags = TTT_DMY | TTT_CENTURY | TTT_TIME | TTT_SECONDS | TTT_ZONE;
  const uint32_t value = 1715946330;
  // The sum is taken in unsigned 32-bit arithmetic, where adding a negative bias subtracts as
  // intended as long as the result stays above 0.
  EXPECT_EQ(FormatA(value, flags | TTT_ADD_BIAS), FormatA(value + bias, flags | TTT_UTC));
  // With both flags set TTT_UTC wins and the bias is not added.
  EXPECT_EQ(FormatA(value, flags | TTT_ADD_BIAS | TTT_UTC), FormatA(value, flags | TTT_UTC));
  // A negative bias would take the value 0 below the start of 1970. With -3600 a plain 32-bit sum
  // would wrap to 4294963696, a date in 2106; the expected text shows that the result stops at 0
  // instead. For other biases there is nothing to underflow, hence the condition.
  if (bias < 0) {
    EXPECT_EQ(FormatA(0, flags | TTT_ADD_BIAS), "01.01.1970 00:00:00-00:00");
  }
}

// ---- SetDateNamesA/W -------------------------------------------------------------------------

TEST(SetDateNames, ReplacesTheTablesForFormatAndMonthNames) {
  ScopedTimeZone zone(kZoneUtc);
  // The names have a fixed width, four characters for a month and three for a weekday, which gives
  // the 48 and 21 asserted below. The tables outlive this test, so these strings are kept to put
  // the German names back at the end; the size checks come before the first change, so that
  // stopping there leaves the tables as they were.
  const std::string germanMonths = "Jan.Feb.M\xE4r.Apr.Mai.Jun.Jul.Aug.Sep.Okt.Nov.Dez.";
  const std::string germanDays = "So Mo Di Mi Do Fr Sa ";
  const std::u16string germanMonthsW = u"Jan.Feb.Mar.Apr.Mai.Jun.Jul.Aug.Sep.Okt.Nov.Dez.";
  ASSERT_EQ(germanMonths.size(), 48u);
  ASSERT_EQ(germanDays.size(), 21u);

  // A null argument leaves that table alone, so the weekday is still "Fr ". The character after
  // the month comes from the name itself: "MAY " puts a blank before the year where "Mai." puts a
  // dot. In the same way the three letters of "Fri" below leave no blank before the day.
  SetDateNamesA("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC ", nullptr);
  const DWORD flags = TTT_WEEKDAY | TTT_DMY | TTT_MONTH_NAME | TTT_CENTURY;
  EXPECT_EQ(FormatA(1715946330, flags), "Fr 17.MAY 2024 ");
  SetDateNamesA(nullptr, "SunMonTueWedThuFriSat");
  EXPECT_EQ(FormatA(1715946330, flags), "Fri17.MAY 2024 ");
  EXPECT_EQ(MonthFromNameA("mai"), 3);  // no longer May: dropped at the 'i', March is left
  EXPECT_EQ(MonthFromNameA("may"), 5);
  EXPECT_EQ(FormatW(1715946330, flags), u"Fr 17.Mai.2024 ");  // the 16-bit tables are apart

  SetDateNamesW(u"JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC ", u"SunMonTueWedThuFriSat");
  EXPECT_EQ(FormatW(1715946330, flags), u"Fri17.MAY 2024 ");

  // The tables are shared by the other tests in the process, which expect German names, so this
  // step must stay after the last use of the English ones. The checks behind it confirm that
  // formatting and look-up are back to normal.
  SetDateNamesA(germanMonths.c_str(), germanDays.c_str());
  SetDateNamesW(germanMonthsW.c_str(), Widen(germanDays).c_str());
  EXPECT_EQ(FormatA(1715946330, flags), "Fr 17.Mai.2024 ");
  EXPECT_EQ(FormatW(1715946330, flags), u"Fr 17.Mai.2024 ");
  EXPECT_EQ(MonthFromNameA("Mai"), 5);
}

// ---- look-ups --------------------------------------------------------------------------------

TEST(MonthFromName, AlwaysAMonth) {
  // The look-up has no failure value. It goes by the first letters and keeps the first month that
  // still fits when a letter stops matching: "Ma" gives March, "Ju" June, "Fri" February and "AM"
  // April. If nothing fits the answer is 1, so a caller cannot tell "xyz" from "Januar". Leading
  // blanks are skipped, but a tab is not.
  const struct {
    const char* text;
    int month;
  } cases[] = {
      {"Okt", 10}, {"oct", 10},   {"OCTOBER", 10}, {"Ma", 3},      {"Mai", 5}, {"Dez", 12},
      {"Dec", 12}, {"AM", 4},     {"xyz", 1},      {"Fri", 2},     {"Ju", 6},  {"Mar", 3},
      {"Jul", 7},  {"  Jun", 6},  {"", 1},         {"M", 3},       {"May", 5}, {"Januar", 1},
      {"f", 2},    {"Sept", 9},   {"N", 11},       {"ma 17", 3},   {"17", 1},  {"\tJun", 1},
      {"aPR", 4},  {"AUGUST", 8}, {"j", 1},        {"Mai2024", 5}, {"D", 12},  {"Fe", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MonthFromNameA(c.text), c.month) << c.text;
    EXPECT_EQ(MonthFromNameW(Widen(c.text).c_str()), c.month) << c.text;
  }
  EXPECT_EQ(MonthFromNameA("M\xE4r"), 3);
  EXPECT_EQ(MonthFromNameA("m\xE4"), 3);
  // The 16-bit table spells March with a plain a, yet the umlaut must find it as well.
  EXPECT_EQ(MonthFromNameW(u"M\u00E4r"), 3);
  EXPECT_EQ(MonthFromNameW(u"\u4E00"), 1);
}

TEST(ZoneTable, FortyEntriesSortedByLengthThenName) {
  // 40 entries of 10 bytes each. A change of a field's type or of the padding shows up here first.
  ASSERT_EQ(sizeof(TimeZoneTable), 400u);
  for (int i = 0; i < TIME_ZONE_COUNT; ++i) {
    const TimeZoneEntry& e = TimeZoneTable[i];
    // Asserted, not merely expected, because the loops below use the length as an index bound into
    // the name; a wrong length would make them read outside it.
    ASSERT_GE(e.length, 2);
    ASSERT_LE(e.length, 5);
    EXPECT_EQ(std::strlen(e.name), e.length) << i;
    for (int k = e.length; k < 7; ++k) EXPECT_EQ(e.name[k], 0) << i;
    for (int k = 0; k < e.length; ++k) EXPECT_TRUE(e.name[k] >= 'A' && e.name[k] <= 'Z') << i;
    if (i > 0) {
      const TimeZoneEntry& p = TimeZoneTable[i - 1];
      // The comparison is strict, so a name listed twice fails just as a misplaced one does.
      EXPECT_TRUE(p.length < e.length || (p.length == e.length && std::strcmp(p.name, e.name) < 0))
          << p.name << " " << e.name;
    }
  }
  EXPECT_STREQ(TimeZoneTable[0].name, "WT");
  EXPECT_STREQ(TimeZoneTable[24].name, "ACTS");
  // Offsets are hours and minutes written as one decimal number, not minutes: 930 is 9:30. The 845
  // of the last entry is 8 * 3600 + 45 * 60 = 31500 seconds, the number expected for "acwst" in
  // kParseCases.
  EXPECT_EQ(TimeZoneTable[24].offset, 930);
  EXPECT_STREQ(TimeZoneTable[39].name, "ACWST");
  EXPECT_EQ(TimeZoneTable[39].offset, 845);
}

TEST(ZoneOffsetFromName, FindsEveryEntryInBothForms) {
  for (const TimeZoneEntry& e : TimeZoneTable) {
    // The last argument is the size of a character in bytes, 1 for 8-bit and 2 for 16-bit text. It
    // has to agree with the pointer passed, since one function serves both.
    EXPECT_EQ(ZoneOffsetFromName(e.name, e.length, 1), e.offset) << e.name;
    std::string lower(e.name);
    // Setting bit 0x20 turns a capital ASCII letter into its small one, 'A' 0x41 into 'a' 0x61.
    // This relies on names made of A to Z, which the table test checks.
    for (char& c : lower) c = static_cast<char>(c | 0x20);
    EXPECT_EQ(ZoneOffsetFromName(lower.c_str(), e.length, 1), e.offset) << e.name;
    const std::u16string wide = Widen(e.name);
    EXPECT_EQ(ZoneOffsetFromName(wide.c_str(), e.length, 2), e.offset) << e.name;
    EXPECT_EQ(ZoneOffsetFromName(Widen(lower).c_str(), e.length, 2), e.offset) << e.name;
    // A shorter or longer length names no entry of these chars... unless the prefix is one.
    if (e.length > 2) {
      // Passes the full name with a length one too small, so the count and not the terminator must
      // decide where the name ends. What is left may itself be a listed name, so the table is
      // searched first and -1 is demanded only if it is not.
      const int shorter = ZoneOffsetFromName(e.name, e.length - 1, 1);
      const std::string prefix(e.name, e.length - 1);
      bool listed = false;
      for (const TimeZoneEntry& o : TimeZoneTable) listed |= prefix == o.name;
      if (!listed) {
        EXPECT_EQ(shorter, -1) << prefix;
      }
    }
  }
  EXPECT_EQ(ZoneOffsetFromName("XYZ", 3, 1), -1);
  EXPECT_EQ(ZoneOffsetFromName(u"XYZ", 3, 2), -1);
  // Lengths below 2 and above 5 match no entry, and a null name is answered with -1 like an
  // unknown one.
  EXPECT_EQ(ZoneOffsetFromName("EST", 0, 1), -1);
  EXPECT_EQ(ZoneOffsetFromName("ESTX", 4, 1), -1);
  EXPECT_EQ(ZoneOffsetFromName("A", 1, 1), -1);
  EXPECT_EQ(ZoneOffsetFromName("ZZZZZZ", 6, 1), -1);
  EXPECT_EQ(ZoneOffsetFromName(nullptr, 3, 1), -1);
  EXPECT_EQ(ZoneOffsetFromName("Cet", 3, 1), 100);
  // The low byte of 0x0143 is 0x43, the letter C. If the unit were cut to 8 bits, this text would
  // read as CET and give 100.
  EXPECT_EQ(ZoneOffsetFromName(u"\u0143ET", 3, 2), -1);  // a unit above 255 matches no letter
}

TEST(WeekdayFromDate, KnownDates) {
  // Weekdays count from Sunday as 0: 7 February 2106 gives 0 and Friday 17 May 2024 gives 5. The
  // Gregorian rules are carried back to year 1, whose first day comes out as a Monday.
  const struct {
    int day, month, year, weekday;
  } cases[] = {
      {17, 5, 2024, 5}, {1, 1, 1970, 4},  {7, 2, 2106, 0},   {19, 1, 2038, 2}, {29, 2, 2000, 2},
      {1, 1, 1900, 1},  {1, 1, 2001, 1},  {31, 12, 1999, 5}, {1, 3, 2100, 1},  {24, 12, 1582, 5},
      {1, 1, 1, 1},     {28, 2, 2023, 2}, {1, 3, 2024, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WeekdayFromDate(c.day, c.month, c.year), c.weekday)
        << c.day << "." << c.month << "." << c.year;
  // Day and month modulo 32 and 16, a month 0 or above 12 carrying into the next year.
  EXPECT_EQ(WeekdayFromDate(17 + 32, 5 + 16, 2024), 5);
  EXPECT_EQ(WeekdayFromDate(1, 13, 2023), WeekdayFromDate(1, 1, 2024));
  // Month 0 is December of the year before, as month 13 is January of the year after.
  EXPECT_EQ(WeekdayFromDate(1, 0, 2024), WeekdayFromDate(1, 12, 2023));
  // Day 0 is the day before the first, here 29 February because 2024 is a leap year.
  EXPECT_EQ(WeekdayFromDate(0, 3, 2024), WeekdayFromDate(29, 2, 2024));
  // For years this far out the test asks merely for a result from 0 to 6, which keeps it usable as
  // an index. The smallest int is written as a difference because 2147483648 does not fit an int.
  for (int y : {-1, -2147483647 - 1, 2147483647}) {
    const int w = WeekdayFromDate(31, 15, y);
    EXPECT_GE(w, 0);
    EXPECT_LE(w, 6);
  }
}

// ---- ParseDateTimeA/W ------------------------------------------------------------------------

constexpr DWORD DT = DTP_DATE | DTP_TIME;
// An offset of 0 is a real answer, given by the row ending in Z, so a row without a zone needs a
// number that cannot be an offset.
constexpr int32_t kNoZone = 0x7FFFFFFF;

struct ParseCase {
  const char* text;
  DWORD flags;
  int day, month, year, hours, minutes, seconds;  // month 1-12, full year
  // The fields that were found, one bit each: 0x40 year, 0x20 month, 0x10 day, 0x08 hours, 0x04
  // minutes, 0x02 seconds, 0x01 fraction, 0x80 zone. A full date with hours and minutes is 0x70 +
  // 0x0C = 0x7C. A field whose bit is clear holds a default.
  DWORD bits;
  int32_t zone = kNoZone;  // the stored offset in seconds (flags with DTP_STORE_ZONE)
  // Counted in the unit the flags ask for: .5 is 500 in milliseconds and 500000 in microseconds.
  // Digits beyond the unit are cut, not rounded.
  int32_t fraction = 0;
};

// Fields not found fall back to 1 January 1970, 00:00:00. Two-digit years split at 30: 29 is 2029
// and 30 is 1930. The fixed-order rows use days up to 12, where the numbers alone cannot tell day
// from month. An offset with 24 hours, 60 minutes or five digits is dropped, and the rest of the
// text still counts. In the last row 01 is taken for the seconds, which the filling of
// DTP_ISO_FILL prevents.
const ParseCase kParseCases[] = {
    // The German, US, ISO and C library forms.
    {"17.05.2024 13:45", DT, 17, 5, 2024, 13, 45, 0, 0x7C},
    {"05/17/2024", DT, 17, 5, 2024, 0, 0, 0, 0x70},
    {"2024-05-17T13:45:00", DT, 17, 5, 2024, 13, 45, 0, 0x7E},
    {"2024-05-17t13:45:00", DT, 17, 5, 2024, 13, 45, 0, 0x7E},
    {"Fri May 17 13:45:00 2024", DT, 17, 5, 2024, 13, 45, 0, 0x7E},
    {"Fr Mai 17 13:45:00 2024", DT, 17, 5, 2024, 13, 45, 0, 0x7E},
    {"Fr 2024-05-17T13:45", DT, 17, 5, 2024, 13, 45, 0, 0x7C},
    {"17 Mai 24", DT, 17, 5, 2024, 0, 0, 0, 0x70},
    {"17 Mai", DT, 17, 5, 1970, 0, 0, 0, 0x30},
    {"Mai 17 2024", DT, 17, 5, 2024, 0, 0, 0, 0x70},
    {"17. Oktober 2024", DT, 17, 10, 2024, 0, 0, 0, 0x70},
    {"17.05.85", DT, 17, 5, 1985, 0, 0, 0, 0x70},
    {"17.05.29", DT, 17, 5, 2029, 0, 0, 0, 0x70},
    {"17.05.30", DT, 17, 5, 1930, 0, 0, 0, 0x70},
    {"2024/05/17", DT, 17, 5, 2024, 0, 0, 0, 0x70},
    {"  \t17.05.2024", DT, 17, 5, 2024, 0, 0, 0, 0x70},
    {"Fr, 17.05.2024 13:45", DT, 17, 5, 2024, 13, 45, 0, 0x7C},
    {"17.05.2024 Uhr", DT, 17, 5, 2024, 0, 0, 0, 0x70},      // a trailing word is dropped
    {"17.05.2024 13 Uhr", DT, 17, 5, 2024, 13, 0, 0, 0x7C},  // hh alone: the fifth token 0
    {"17.05.2024\xA0"
     "13:45",
     DT, 17, 5, 2024, 13, 45, 0, 0x7C},
    {"17_05_2024 13;45", DT, 17, 5, 2024, 13, 45, 0, 0x7C},
    {"Mai 2024", DT, 1, 5, 2024, 0, 0, 0, 0x60},
    {"2024 Mai", DT, 1, 5, 2024, 0, 0, 0, 0x60},
    {"2024", DT, 1, 1, 2024, 0, 0, 0, 0x40},
    {"17", DT, 17, 1, 1970, 0, 0, 0, 0x10},
    {"17.05", DT, 17, 5, 1970, 0, 0, 0, 0x30},
    // The year put in front is not read; the zero seconds assumed after hh:mm count as read.
    {"17.05 13:45", DT, 17, 5, 1970, 13, 45, 0, 0x3E},
    {"17.05 13:45:30", DT, 17, 5, 1970, 13, 45, 30, 0x3E},
    {"Mai 17 13:45", DT, 17, 5, 1970, 13, 45, 0, 0x3E},
    {"", DT, 1, 1, 1970, 0, 0, 0, 0},
    {"Uhr", DT, 1, 1, 1970, 0, 0, 0, 0},
    // Fixed orders.
    {"2024.05.06", DT | DTP_FIXED_ORDER | DTP_ORDER_YMD, 6, 5, 2024, 0, 0, 0, 0x70},
    {"06.05.2024", DT | DTP_FIXED_ORDER, 6, 5, 2024, 0, 0, 0, 0x70},
    {"05.06.2024", DT | DTP_FIXED_ORDER, 5, 6, 2024, 0, 0, 0, 0x70},
    {"05/06/2024 13:45", DT | DTP_FIXED_ORDER | DTP_ORDER_MDY, 6, 5, 2024, 13, 45, 0, 0x7C},
    {"06.2024.05", DT | DTP_FIXED_ORDER | DTP_SWAP_LAST, 6, 5, 2024, 0, 0, 0, 0x70},
    {"05.2024", DT | DTP_FIXED_ORDER | DTP_ORDER_MY, 1, 5, 2024, 0, 0, 0, 0x60},
    {"Mai 2024", DT | DTP_FIXED_ORDER | DTP_ORDER_MY, 1, 5, 2024, 0, 0, 0, 0x60},
    {"2024-05", DT | DTP_FIXED_ORDER | DTP_ORDER_MY | DTP_SWAP_LAST, 1, 5, 2024, 0, 0, 0, 0x60},
    {"17 Mai 2024", DT | DTP_FIXED_ORDER, 17, 5, 2024, 0, 0, 0, 0x70},
    {"13:45", DT | DTP_FIXED_ORDER, 1, 1, 1970, 0, 0, 0, 0},  // too few tokens: nothing
    {"2024.05", DT | DTP_FIXED_ORDER | DTP_ORDER_YMD, 1, 1, 1970, 0, 0, 0, 0},
    // The time alone.
    {"13:45", DTP_TIME, 1, 1, 1970, 13, 45, 0, 0x0C},
    {"13:45", DT, 1, 1, 1970, 13, 45, 0, 0x0C},
    {"13:45:30", DT, 1, 1, 1970, 13, 45, 30, 0x0E},
    {"1:45 PM", DTP_TIME, 1, 1, 1970, 13, 45, 0, 0x0C},
    {"1:45 pm", DTP_TIME, 1, 1, 1970, 13, 45, 0, 0x0C},
    {"12:30 PM", DTP_TIME, 1, 1, 1970, 12, 30, 0, 0x0C},
    {"1:45 AM", DTP_TIME, 1, 1, 1970, 1, 45, 0, 0x0C},
    {"1:45 PMX", DTP_TIME, 1, 1, 1970, 1, 45, 0, 0x0C},  // not the marker, a trailing word
    {"1:45:10 PM", DTP_TIME, 1, 1, 1970, 13, 45, 10, 0x0E},
    {"1345", DTP_TIME, 1, 1, 1970, 13, 45, 0, 0x0C},
    {"134530", DTP_TIME, 1, 1, 1970, 13, 45, 30, 0x0E},
    {"0145 PM", DTP_TIME, 1, 1, 1970, 13, 45, 0, 0x0C},
    {"25:61:61", DTP_TIME, 1, 1, 1970, 1, 1, 1, 0x0E},  // modulo 24 and 60
    {"17.05.2024 13:45", DTP_DATE, 17, 5, 2024, 0, 0, 0, 0x70},
    // Fractions.
    {"13:45:30.5", DTP_TIME | DTP_FRACTION_MS, 1, 1, 1970, 13, 45, 30, 0x0F, kNoZone, 500},
    {"13:45:30.5", DTP_TIME | DTP_FRACTION_US, 1, 1, 1970, 13, 45, 30, 0x0F, kNoZone, 500000},
    {"13:45:30,5", DTP_TIME | DTP_FRACTION_NS, 1, 1, 1970, 13, 45, 30, 0x0F, kNoZone, 500000000},
    {"13:45:30.123456", DTP_TIME | DTP_FRACTION_MS, 1, 1, 1970, 13, 45, 30, 0x0F, kNoZone, 123},
    {"13:45:30.123456789012345678901", DTP_TIME | DTP_FRACTION_NS, 1, 1, 1970, 13, 45, 30, 0x0F,
     kNoZone, 123456789},
    {"13:45:30.5", DTP_TIME, 1, 1, 1970, 13, 45, 30, 0x0E},
    {"13:45:30.5", DTP_TIME | DTP_FRACTION_MS | DTP_FRACTION_US, 1, 1, 1970, 13, 45, 30, 0x0F,
     kNoZone, 500000},
    // Zones.
    {"2024-05-17 13:45:00 +01:00", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0xFE, 3600},
    {"2024-05-17 13:45:00 +0100", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0xFE, 3600},
    {"2024-05-17 13:45:00 +1", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0xFE, 3600},
    {"2024-05-17 13:45:00 +130", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0xFE, 5400},
    {"2024-05-17 13:45:00 MEZ", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0xFE, 3600},
    {"2024-05-17 13:45:00 -05:00", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0xFE, -18000},
    {"2024-05-17 17:45:00 EST", DT | DTP_STORE_ZONE, 17, 5, 2024, 17, 45, 0, 0xFE, -18000},
    {"2024-05-17 17:45:00 acwst", DT | DTP_STORE_ZONE, 17, 5, 2024, 17, 45, 0, 0xFE, 31500},
    {"2024-05-17T13:45:00Z", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0xFE, 0},
    {"2024-05-17 13:45:00 +2400", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0x7E},
    {"2024-05-17 13:45:00 +0160", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0x7E},
    {"2024-05-17 13:45:00 +01000", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0x7E},
    {"2024-05-17 13:45:00 XYZ", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 0, 0x7E},
    {"17:45 EST", DT | DTP_STORE_ZONE, 1, 1, 1970, 17, 45, 0, 0x0C},
    {"2024-05-17 13:45:00 +01:00", DT, 17, 5, 2024, 13, 45, 0, 0xFE},  // found, not stored
    {"2024-05-17 13:45:00.250 +02:00", DT | DTP_STORE_ZONE | DTP_FRACTION_MS, 17, 5, 2024, 13, 45,
     0, 0xFF, 7200, 250},
    {"13:45:30.5+01:00", DTP_TIME | DTP_STORE_ZONE, 1, 1, 1970, 13, 45, 30, 0x8E, 3600},
    // Zero seconds and fractions inserted in front of a zone.
    {"2024-05-17 13:45+01:00", DT | DTP_STORE_ZONE | DTP_ISO_FILL, 17, 5, 2024, 13, 45, 0, 0xFE,
     3600},
    {"2024-05-17 13:45 MEZ", DT | DTP_STORE_ZONE | DTP_ISO_FILL, 17, 5, 2024, 13, 45, 0, 0xFE,
     3600},
    {"2024-05-17 13:45:10+01:00", DT | DTP_STORE_ZONE | DTP_ISO_FILL | DTP_FRACTION_MS, 17, 5, 2024,
     13, 45, 10, 0xFF, 3600, 0},
    {"2024-05-17 13:45+01:00", DT | DTP_STORE_ZONE, 17, 5, 2024, 13, 45, 1, 0x7E},  // no filling
};

void ExpectFields(const ParseCase& c, const DateTimeFields& f, DWORD bits, const char* form) {
  // Names the form and the text in a failure message, as one table row passes through here four
  // times.
  SCOPED_TRACE(std::string(form) + " \"" + c.text + "\"");
  EXPECT_EQ(bits, c.bits);
  EXPECT_EQ(f.day, c.day);
  EXPECT_EQ(f.month + 1, c.month);
  EXPECT_EQ(f.year + 1900, c.year);
  EXPECT_EQ(f.hours, c.hours);
  EXPECT_EQ(f.minutes, c.minutes);
  EXPECT_EQ(f.seconds, c.seconds);
  EXPECT_EQ(f.fraction, c.fraction);
  EXPECT_EQ(f.daylight, 0);
  // A fixed order with too few numbers leaves the weekday at 0 although the date reads 1 January
  // 1970, a Thursday. Without a fixed order the same default date does get its weekday, 4.
  const bool nothingRead = (c.flags & DTP_FIXED_ORDER) && bits == 0;
  if ((c.flags & DTP_DATE) && !nothingRead) {
    EXPECT_EQ(f.weekday & 0xFF, WeekdayFromDate(c.day, c.month, c.year));
  } else {
    EXPECT_EQ(f.weekday & 0xFF, 0);
  }
  // The weekday field carries two things, the weekday in its low byte and the zone offset in
  // seconds above it. A Friday at -05:00 is -18000 * 256 + 5 = -4607995; the mask gives 5 and the
  // shift, which rounds down, gives -18000. Code that wants the weekday alone has to mask it.
  EXPECT_EQ(f.weekday >> 8, c.zone == kNoZone ? 0 : c.zone);
}

TEST(ParseDateTime, TableInEveryForm) {
  ScopedTimeZone zone(kZoneCet);
  for (const ParseCase& c : kParseCases) {
    DateTimeFields f;
    // A field the reader forgets to write keeps this pattern and fails the comparison. The fill is
    // repeated before each form, so that results of the previous one cannot pass for new ones.
    std::memset(&f, 0x5A, sizeof f);
    // The record goes in by reference, so its fields are looked at after the call in the same
    // argument list has filled them. Passed by value, it could be copied before the parse.
    ExpectFields(c, f, ParseDateTimeA(c.text, &f, c.flags), "A");
    const std::u16string w = Widen(c.text);
    std::memset(&f, 0x5A, sizeof f);
    ExpectFields(c, f, ParseDateTimeW(w.c_str(), &f, c.flags), "W");
    const int n = static_cast<int>(std::strlen(c.text));
    // A counted text without a terminator.
    const std::string cut = std::string(c.text) + "99:99";
    std::memset(&f, 0x5A, sizeof f);
    // The characters behind the count are digits and a colon on purpose: a reader going one step
    // too far would take up a 9 and change a number or find another field.
    ExpectFields(c, f, ParseDateTimeNA(cut.c_str(), &f, c.flags, n), "NA");
    std::memset(&f, 0x5A, sizeof f);
    ExpectFields(c, f, ParseDateTimeNW(Widen(cut).c_str(), &f, c.flags, n), "NW");
  }
}

TEST(ParseDateTime, AUnitAbove255IsSkippedLikeABlank) {
  DateTimeFields a, b;
  const DWORD withBlank = ParseDateTimeW(u"17.05.2024 13:45", &a, DT);
  // The low byte of this unit is 0, so cutting it to 8 bits would look like the end of the text
  // and lose the time. It must part the two numbers just as the blank does.
  const DWORD withIdeograph = ParseDateTimeW(u"17.05.2024\u4E0013:45", &b, DT);
  EXPECT_EQ(withBlank, 0x7Cu);
  EXPECT_EQ(withIdeograph, withBlank);
  // Compares the raw bytes of two records that were not initialised here, so the reader has to
  // write the whole record for this to hold.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  // Inside a digit run it ends the number instead of being counted in its length.
  EXPECT_EQ(ParseDateTimeW(u"1\u4E007.05.2024", &b, DT | DTP_FIXED_ORDER), 0x7Cu);
  EXPECT_EQ(b.day, 1);
  EXPECT_EQ(b.month, 6);  // 7 is July
  EXPECT_EQ(b.year, 5 + 100);
  EXPECT_EQ(b.hours, 20);  // the fourth number is the time, hhmm
  EXPECT_EQ(ParseDateTimeW(u"13\u4E00:45", &b, DTP_TIME), 0x0Cu);
  EXPECT_EQ(b.hours, 13);
  EXPECT_EQ(b.minutes, 45);
}

TEST(ParseDateTime, OverlongNumbersSaturateAndFailTheRangeTests) {
  DateTimeFields f;
  // The number stops at the largest int, fails as a day and leaves the default 1. Its bit 0x10 is
  // missing from the result, while month and year are still found.
  EXPECT_EQ(ParseDateTimeA("99999999999999999999.05.2024", &f, DT), 0x60u);
  EXPECT_EQ(f.day, 1);
  EXPECT_EQ(f.month, 4);
  EXPECT_EQ(f.year, 124);
  // 21 digits end a number; the rest starts the next one: 1, 7, 05, 2024 (a time).
  EXPECT_EQ(ParseDateTimeA("0000000000000000000017.05.2024", &f, DT), 0x7Cu);
  EXPECT_EQ(f.day, 1);
  EXPECT_EQ(f.month, 6);
  EXPECT_EQ(f.year, 105);
  // 4294967296 is 2 to the power of 32 and would wrap to 0. Years have no upper limit in the
  // reader, so the saturated number is kept, less 1900.
  EXPECT_EQ(ParseDateTimeA("17.05.4294967296", &f, DT), 0x70u);
  EXPECT_EQ(f.year, INT32_MAX - 1900);
  EXPECT_EQ(ParseDateTimeA("2147483648:99999999999", &f, DTP_TIME), 0x0Cu);
  // Times are reduced, not rejected. 2147483647 leaves 7 both modulo 24 and modulo 60, so this
  // text reads as 07:07.
  EXPECT_EQ(f.hours, INT32_MAX % 24);
  EXPECT_EQ(f.minutes, INT32_MAX % 60);
}

TEST(ParseDateTime, TheBoundedFormsReadAtMost63Chars) {
  DateTimeFields f;
  // 47 blanks and the 16 characters of the date and time fill the limit of 63 exactly.
  std::string text(63 - 16, ' ');
  text += "17.05.2024 13:45";  // ends at char 63
  ASSERT_EQ(text.size(), 63u);
  EXPECT_EQ(ParseDateTimeNA(text.c_str(), &f, DT, 1000), 0x7Cu);
  EXPECT_EQ(f.minutes, 45);
  // The seconds lie behind the limit, so the result stays 0x7C without the bit 0x02, although the
  // count passed would allow them.
  EXPECT_EQ(ParseDateTimeNA((text + ":30").c_str(), &f, DT, 1000), 0x7Cu);
  text = " " + text;  // now the last '5' is char 64
  EXPECT_EQ(ParseDateTimeNA(text.c_str(), &f, DT, 1000), 0x7Cu);
  EXPECT_EQ(f.minutes, 4);
  EXPECT_EQ(ParseDateTimeNW(Widen(text).c_str(), &f, DT, 1000), 0x7Cu);
  EXPECT_EQ(f.minutes, 4);
  // A count of 0 or below reads nothing. With a count of 2 just the 17 is seen, and it is taken
  // for a day.
  EXPECT_EQ(ParseDateTimeNA("17.05.2024", &f, DT, 0), 0u);
  EXPECT_EQ(ParseDateTimeNA("17.05.2024", &f, DT, -5), 0u);
  EXPECT_EQ(ParseDateTimeNA("17.05.2024", &f, DT, 2), 0x10u);
  EXPECT_EQ(f.day, 17);
}

TEST(ParseDateTime, NowFillsTheMissingFields) {
  ScopedTimeZone zone(kZoneCet);
  for (DWORD utc : {DWORD{0}, DTP_UTC}) {
    CalendarTime before, after;
    // Reads the clock in the same calendar the flags select, since the UTC and the local date
    // differ for part of the day.
    auto now = [&](CalendarTime* t) {
      if (utc) {
        UtcTimeOfSeconds(CurrentTimeSeconds(), t);
      } else {
        LocalTimeOfSeconds(CurrentTimeSeconds(), t);
      }
    };
    DateTimeFields f;
    now(&before);
    const DWORD bits = ParseDateTimeA("13:45", &f, DT | DTP_NOW_DATE | utc);
    now(&after);
    EXPECT_EQ(bits, 0x0Cu);
    // The clock is read before and after the call. If midnight passed in between, either date
    // would be correct, so the comparison is left out; the year and the minute are handled the
    // same way below.
    const bool sameDay = before.day == after.day;
    if (sameDay) {
      EXPECT_EQ(f.day, before.day);
      EXPECT_EQ(f.month, before.month);
      EXPECT_EQ(f.year, before.year);
      EXPECT_EQ(f.weekday, before.weekday);
    }
    EXPECT_EQ(f.hours, 13);

    now(&before);
    EXPECT_EQ(ParseDateTimeA("17.05 13:45", &f, DT | DTP_NOW_DATE | utc), 0x3Eu);
    now(&after);
    EXPECT_EQ(f.day, 17);
    EXPECT_EQ(f.month, 4);
    if (before.year == after.year) {
      EXPECT_EQ(f.year, before.year);
    }

    now(&before);
    EXPECT_EQ(ParseDateTimeA("13", &f, DTP_TIME | DTP_NOW_TIME | utc), 0x08u);
    now(&after);
    EXPECT_EQ(f.hours, 13);
    if (before.minute == after.minute) {
      EXPECT_EQ(f.minutes, before.minute);
    }
    // With hours, minutes and seconds all in the text the current time must not replace any of
    // them.
    EXPECT_EQ(ParseDateTimeA("13:45:30", &f, DTP_TIME | DTP_NOW_TIME | utc), 0x0Eu);
    EXPECT_EQ(f.minutes, 45);
    EXPECT_EQ(f.seconds, 30);
    // The fixed order ignores DTP_NOW_DATE.
    EXPECT_EQ(ParseDateTimeA("13:45", &f, DT | DTP_FIXED_ORDER | DTP_NOW_DATE | utc), 0u);
    EXPECT_EQ(f.year, 70);
  }
}

TEST(ParseDateTime, KeepLeadingWord) {
  DateTimeFields f;
  EXPECT_EQ(ParseDateTimeA("Fr 17.05.2024", &f, DT), 0x70u);
  EXPECT_EQ(f.day, 17);
  // Kept, the word's month value takes the month's place (Fr: February), 05 is the year and
  // 2024 the time.
  EXPECT_EQ(ParseDateTimeA("Fr 17.05.2024", &f, DT | DTP_KEEP_LEADING_WORD), 0x7Cu);
  EXPECT_EQ(f.day, 17);
  EXPECT_EQ(f.month, 1);
  EXPECT_EQ(f.year, 2005 - 1900);
}

TEST(ParseDateTime, NullTextAndRecord) {
  DateTimeFields f;
  // A null text is read like an empty one and still sets the record to its defaults. A null record
  // is allowed too: the caller then gets the found bits alone.
  EXPECT_EQ(ParseDateTimeA(nullptr, &f, DT), 0u);
  EXPECT_EQ(f.year, 70);
  EXPECT_EQ(ParseDateTimeA("17.05.2024", nullptr, DT), 0x70u);
  EXPECT_EQ(ParseDateTimeW(nullptr, &f, DT), 0u);
}

TEST(ParseDateTime, TheFormatterOutputReadsBack) {
  ScopedTimeZone zone(kZoneUtc);
  const uint32_t value = 1715946330;  // Friday 2024-05-17 11:45:30 UTC
  // Each layout includes the seconds, because the value has 30 of them and would otherwise come
  // back smaller.
  const DWORD layouts[] = {
      TTT_FILE_LIST | TTT_SECONDS,
      TTT_WEEKDAY | TTT_WEEKDAY_COMMA | TTT_DMY | TTT_CENTURY | TTT_TIME | TTT_SECONDS,
      TTT_DMY | TTT_MONTH_NAME | TTT_CENTURY | TTT_TIME | TTT_SECONDS,
      TTT_YMD | TTT_CENTURY | TTT_NO_DATE_BLANK | TTT_TIME | TTT_SECONDS | TttTimePrefix('T'),
      TTT_DMY | TTT_CENTURY | TTT_SLASH | TTT_TIME | TTT_SECONDS,
      TTT_DMY | TTT_CENTURY | TTT_TIME | TTT_SECONDS | TTT_ZONE | TTT_UTC,
  };
  for (DWORD flags : layouts) {
    const std::string text = FormatA(value, flags);
    DWORD found = 0;
    EXPECT_EQ(TextToTimeA(text.c_str(), DT | DTP_UTC, &found), value) << text;
    // The mask leaves out the zone bit 0x80, which the last layout sets with its -00:00 and the
    // others do not.
    EXPECT_EQ(found & 0x7E, 0x7Eu) << text;
    EXPECT_EQ(TextToTimeW(FormatW(value, flags).c_str(), DT | DTP_UTC, &found), value) << text;
  }
}

// ---- TextToTimeA/W ---------------------------------------------------------------------------

class TextToTimeInZone : public ::testing::TestWithParam<const char*> {};

TEST_P(TextToTimeInZone, UtcAndNamedZonesGiveTheSameValueEverywhere) {
  ScopedTimeZone zone(GetParam());
  const struct {
    const char* text;
    DWORD flags;
    // A zone in the text replaces the local one, so 13:45 at +02:00 is 11:45 UTC under both test
    // zones. With DTP_UTC it is passed over, and the result is 7200 higher. Moments before 1970 or
    // from 2 to the power of 32 on give 0; 23:30 at -01:00 gives 84600 + 3600 = 88200.
    uint32_t value;
    // Needed beside the value because 0 is ambiguous: it stands for the start of 1970, for a date
    // out of range and for a text with nothing in it. The bits tell the empty text from the other
    // two.
    DWORD bits;
  } cases[] = {
      {"1970-01-01 00:00:00", DT | DTP_UTC, 0, 0x7E},
      {"1970-01-01", DT | DTP_UTC, 0, 0x70},
      {"", DT | DTP_UTC, 0, 0},
      {"2024-05-17 11:45:00", DT | DTP_UTC, 1715946300, 0x7E},
      {"2024-05-17 13:45:00 +02:00", DT, 1715946300, 0xFE},
      {"2024-05-17 13:45:00 MESZ", DT, 1715946300, 0xFE},
      {"2024-05-17 07:45:00 -04:00", DT, 1715946300, 0xFE},
      {"2024-05-17 11:45:00Z", DT, 1715946300, 0xFE},
      {"2024-05-17 13:45:00 +02:00", DT | DTP_UTC, 1715953500, 0xFE},  // the zone is ignored
      {"1970-01-01 01:30:00 +01:00", DT, 1800, 0xFE},
      {"1970-01-01 00:30:00 +01:00", DT, 0, 0xFE},  // before 1970
      {"1970-01-01 23:30:00 -01:00", DT, 88200, 0xFE},
      {"1969-12-31 23:59:59", DT | DTP_UTC, 0, 0x7E},
      {"2106-02-07 06:28:15", DT | DTP_UTC, 0xFFFFFFFFu, 0x7E},
      {"2106-02-07 06:28:16", DT | DTP_UTC, 0, 0x7E},  // beyond 32 bits: 0, never wrapped
      {"2038-01-19 03:14:08", DT | DTP_UTC, 0x80000000u, 0x7E},
      {"2200-01-01", DT | DTP_UTC, 0, 0x70},
      {"2200-01-01", DT, 0, 0x70},
      {"17.05.2024 99999999999", DT | DTP_UTC, 1715904000 + (INT32_MAX % 24) * 3600, 0x7C},
  };
  for (const auto& c : cases) {
    // A marker that no row expects, so a result left unwritten is noticed.
    DWORD found = 0xDEAD;
    EXPECT_EQ(TextToTimeA(c.text, c.flags, &found), c.value) << c.text;
    EXPECT_EQ(found, c.bits) << c.text;
    found = 0xDEAD;
    EXPECT_EQ(TextToTimeW(Widen(c.text).c_str(), c.flags, &found), c.value) << c.text;
    EXPECT_EQ(found, c.bits) << c.text;
    const int n = static_cast<int>(std::strlen(c.text));
    EXPECT_EQ(TextToTimeNA(c.text, c.flags, n, &found), c.value) << c.text;
    EXPECT_EQ(TextToTimeNW(Widen(c.text).c_str(), c.flags, n, nullptr), c.value) << c.text;
  }
  EXPECT_EQ(TextToTimeA("2024-05-17 13:45:00 +02:00", DT, nullptr),
            TextToTimeA("2024-05-17 11:45:00", DT | DTP_UTC, nullptr));
}

TEST_P(TextToTimeInZone, LocalTimeFollowsTheZone) {
  ScopedTimeZone zone(GetParam());
  const bool cet = std::strcmp(GetParam(), kZoneCet) == 0;
  const uint32_t summerUtc = 1715953500;  // 2024-05-17 13:45:00 UTC
  // In May CET is two hours ahead of UTC, with DTP_NO_DST just one. The January checks below give
  // the same value with and without that flag.
  EXPECT_EQ(TextToTimeA("2024-05-17 13:45:00", DT, nullptr), cet ? summerUtc - 7200 : summerUtc);
  EXPECT_EQ(TextToTimeA("2024-05-17 13:45:00", DT | DTP_NO_DST, nullptr),
            cet ? summerUtc - 3600 : summerUtc);
  EXPECT_EQ(TextToTimeA("17.01.2024 13:00", DT, nullptr), cet ? 1705492800u : 1705496400u);
  EXPECT_EQ(TextToTimeA("17.01.2024 13:00", DT | DTP_NO_DST, nullptr),
            cet ? 1705492800u : 1705496400u);
  // 1970-01-01 in a zone east of Greenwich: the hour before midnight UTC is not lost.
  EXPECT_EQ(TextToTimeA("1970-01-01 01:30:00", DT, nullptr), cet ? 1800u : 5400u);
  // 00:30 in CET is half an hour before 1970 in UTC and gives 0, whereas 01:30 above is 1800. The
  // range test therefore has to come after the shift to UTC, not before.
  EXPECT_EQ(TextToTimeA("1970-01-01 00:30:00", DT, nullptr), cet ? 0u : 1800u);
  EXPECT_EQ(TextToTimeA("1970-01-01", DT, nullptr), 0u);
  // The formatter's local text reads back.
  const uint32_t value = LocalValue(2024, 5, 17, 13, 45, 30);
  EXPECT_EQ(TextToTimeA(FormatA(value, TTT_FILE_LIST | TTT_SECONDS).c_str(), DT, nullptr), value);
  // The count of 19 ends right before the blank and the offset, so the text must be taken as local
  // time.
  EXPECT_EQ(TextToTimeNA("2024-05-17 13:45:00 +02:00", DT, 19, nullptr),
            TextToTimeA("2024-05-17 13:45:00", DT, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Zones, TextToTimeInZone, ::testing::Values(kZoneCet, kZoneUtc));

TEST(TextToTime, WideEqualsNarrowOnAsciiText) {
  ScopedTimeZone zone(kZoneCet);
  // No results are written down for these texts; the two forms just have to agree on the value,
  // the found bits and the bytes of the record. That allows odd combinations, such as a long row
  // of numbers under a fixed order, without settling what they should mean.
  const char* texts[] = {
      "17.05.2024 13:45",
      "05/17/2024",
      "2024-05-17T13:45:00",
      "Fri May 17 13:45:00 2024",
      "17 Mai 24",
      "1:45 PM",
      "2024-05-17 13:45:00 EST",
      "Mo, 3. Dez 2001 1:02:03",
      "12/31/1999 23:59",
      "2024-05-17 13:45:00.5+01:00",
      "garbage 1 2 3 4 5 6 7 8 9 10 11 12",
  };
  const DWORD flagSets[] = {DT,
                            DT | DTP_UTC,
                            DTP_TIME,
                            DTP_DATE,
                            DT | DTP_ISO_FILL | DTP_FRACTION_US,
                            DT | DTP_FIXED_ORDER | DTP_ORDER_YMD | DTP_SWAP_LAST};
  for (const char* text : texts) {
    for (DWORD flags : flagSets) {
      DWORD a = 0, w = 0;
      EXPECT_EQ(TextToTimeA(text, flags, &a), TextToTimeW(Widen(text).c_str(), flags, &w)) << text;
      EXPECT_EQ(a, w) << text;
      DateTimeFields fa, fw;
      EXPECT_EQ(ParseDateTimeA(text, &fa, flags), ParseDateTimeW(Widen(text).c_str(), &fw, flags));
      EXPECT_EQ(std::memcmp(&fa, &fw, sizeof fa), 0) << text;
    }
  }
  EXPECT_EQ(Narrow(u"ok"), "ok");
}

}  // namespace
