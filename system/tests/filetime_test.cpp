// Tests of the file-time conversions (tables of FILETIME and Unix seconds at the range edges)
// and of the compare modes, on values and on files.
#include "system/filetime.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "temp_tree.h"

namespace {

// Builds FILETIME values from 64-bit counts of 100 ns steps and feeds them through tables of
// expected results. AtSeconds turns Unix seconds into such a value by way of Make, and Steps goes
// the other way so that values can be compared and printed. The compare table runs a row through
// up to four forms, which take seconds or a FILETIME on either side and must agree. The last test
// sets write times on real files and then compares them by name, with plain seconds and with a
// FILETIME.
FILETIME Make(uint64_t steps) {
  return FILETIME{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
}
uint64_t Steps(const FILETIME& t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
// The FILETIME of Unix seconds plus a fraction in 100 ns steps.
FILETIME AtSeconds(int64_t seconds, uint64_t fraction = 0) {
  // The constant is the number of steps from 1601 to 1970, so AtSeconds(1) gives
  // 116444736010000000. Seconds are cast before the multiplication to keep the arithmetic in 64
  // unsigned bits.
  return Make(static_cast<uint64_t>(seconds) * 10000000u + 116444736000000000u + fraction);
}

// An r field is the expected return value and the s field beside it the expected output. Times
// before 1970 give 0 and store 0. Past its range the signed form returns 0 and stores 0x7FFFFFFF.
// The unsigned form still accepts 0xFFFFFE00, but for 0xFFFFFF00 it returns 0 and stores
// 0xFFFFFFFE.
TEST(FileTimeConversion, FileTimeToUnixSecondsAtTheRangeEdges) {
  struct Case {
    FILETIME time;
    int32_t r64;
    int64_t s64;
    int32_t rSigned;
    int32_t sSigned;
    int32_t rUnsigned;
    uint32_t sUnsigned;
  };
  const Case cases[] = {
      {Make(0), 0, 0, 0, 0, 0, 0},                    // 1601
      {Make(116444735990000000u), 0, 0, 0, 0, 0, 0},  // one second before 1970
      {AtSeconds(0), 1, 0, 1, 0, 1, 0},               // 1970-01-01
      {AtSeconds(1, 9999999), 1, 1, 1, 1, 1, 1},      // fractions are cut
      {AtSeconds(1577836800), 1, 1577836800, 1, 1577836800, 1, 1577836800u},
      {AtSeconds(0x7FFFFFFF), 1, 0x7FFFFFFF, 1, 0x7FFFFFFF, 1, 0x7FFFFFFFu},
      {AtSeconds(0x80000000), 1, 0x80000000, 0, 0x7FFFFFFF, 1, 0x80000000u},
      {AtSeconds(0xFFFFFE00), 1, 0xFFFFFE00, 0, 0x7FFFFFFF, 1, 0xFFFFFE00u},
      {AtSeconds(0xFFFFFF00), 1, 0xFFFFFF00, 0, 0x7FFFFFFF, 0, 0xFFFFFFFEu},
      {AtSeconds(7258118400), 1, 7258118400, 0, 0x7FFFFFFF, 0, 0xFFFFFFFEu},  // 2200-01-01
  };
  for (const Case& c : cases) {
    const uint64_t at = Steps(c.time);
    // No row with result 0 expects these start values, so a conversion that fails without storing
    // its output is noticed.
    int64_t s64 = -1;
    int32_t sSigned = -1;
    uint32_t sUnsigned = 1;
    EXPECT_EQ(FileTimeToUnix64(&c.time, &s64), c.r64) << at;
    EXPECT_EQ(s64, c.s64) << at;
    EXPECT_EQ(FileTimeToUnixSigned(&c.time, &sSigned), c.rSigned) << at;
    EXPECT_EQ(sSigned, c.sSigned) << at;
    EXPECT_EQ(FileTimeToUnix(&c.time, &sUnsigned), c.rUnsigned) << at;
    EXPECT_EQ(sUnsigned, c.sUnsigned) << at;
  }
}

TEST(FileTimeConversion, UnixSecondsToFileTimeAndBack) {
  struct Case {
    int64_t seconds;
    int32_t result;
    uint64_t steps;
  };
  // Zero seconds are refused just like negative ones, and both leave a FILETIME of 0.
  const Case cases[] = {
      {-5, 0, 0},
      {0, 0, 0},
      {1, 1, 116444736010000000u},
      {1577836800, 1, 132223104000000000u},
      {7258118400, 1, 189025920000000000u},
  };
  for (const Case& c : cases) {
    // The odd start value shows that a refused conversion clears the output.
    FILETIME t = Make(12345);
    EXPECT_EQ(UnixToFileTime64(c.seconds, &t), c.result) << c.seconds;
    EXPECT_EQ(Steps(t), c.steps) << c.seconds;
    if (c.result) {
      int64_t back = 0;
      EXPECT_EQ(FileTimeToUnix64(&t, &back), 1);
      EXPECT_EQ(back, c.seconds);
    }
  }
}

TEST(FileTimeCompare, ModesOnSecondsAndFileTimes) {
  const int64_t base = 1600000000;  // even, as the two-second modes expect
  struct Case {
    int64_t delta;      // A = base + delta seconds, B = base
    uint64_t fraction;  // added to A's FILETIME
    int32_t mode;
    int32_t expected;
  };
  // Mode 0 compares exactly, mode 1 drops the fraction, mode 2 compares two-second units, and mode
  // 3 also takes units 1799 to 1801 apart as equal. For delta 3597 the units are 800001798 and
  // 800000000, so 1798 apart and A is later; 3598 gives 1799 and counts as equal. The rows with
  // modes 7 and -1 expect 0 despite 100 seconds between the times.
  const Case cases[] = {
      {0, 0, 0, 0},       {1, 0, 0, 1},     {-1, 0, 0, -1},     {0, 5000000, 0, 1},
      {0, 5000000, 1, 0}, {1, 0, 1, 1},     {-1, 0, 1, -1},     {1, 0, 2, 0},
      {2, 0, 2, 1},       {-1, 0, 2, -1},   {1, 9999999, 2, 0}, {3600, 0, 3, 0},
      {-3600, 0, 3, 0},   {3598, 0, 3, 0},  {3602, 0, 3, 0},    {-3598, 0, 3, 0},
      {-3602, 0, 3, 0},   {3597, 0, 3, 1},  {-3596, 0, 3, -1},  {3604, 0, 3, 1},
      {1, 0, 3, 0},       {2, 0, 3, 1},     {-2, 0, 3, -1},     {100, 0, 7, 0},
      {100, 0, -1, 0},    {-3597, 0, 3, 0},  // odd and earlier: two-second units round down to 1799
                                             // apart
  };
  for (const Case& c : cases) {
    const FILETIME a = AtSeconds(base + c.delta, c.fraction), b = AtSeconds(base);
    EXPECT_EQ(CompareFileTimes(&a, &b, c.mode), c.expected)
        << c.delta << " " << c.fraction << " mode " << c.mode;
    // Plain seconds cannot carry a fraction, so rows with one are left to the FILETIME form.
    if (c.fraction == 0) {
      const int64_t sa = base + c.delta;
      EXPECT_EQ(CompareUnixTimes(sa, base, c.mode), c.expected) << c.delta << " mode " << c.mode;
      EXPECT_EQ(CompareUnixWithFileTime(sa, &b, c.mode), c.expected) << c.delta;
      EXPECT_EQ(CompareFileTimeWithUnix(&a, base, c.mode), c.expected) << c.delta;
    }
  }
  // Seconds of 0 or less are no FILETIME: exact compares see 0.
  const FILETIME zero = Make(0);
  EXPECT_EQ(CompareUnixWithFileTime(-10, &zero, 0), 0);
}

class FileTimesOfFiles : public TempTree {};

TEST_F(FileTimesOfFiles, ReadsAndComparesLastWriteTimes) {
  Write("old.c");
  Write("new.c");
  SetWriteTime("old.c", 1500000000);
  SetWriteTime("new.c", 1500000000 + 3600);
  // The second argument picks the time: 0 is the last write, 2 the last access. An unknown choice
  // such as 3 gives 0, the same as a missing file.
  EXPECT_EQ(GetFileTimeUnixA("old.c", 0), 1500000000u);
  EXPECT_EQ(GetFileTimeUnixA("old.c", 2), 1500000000u);  // access was set too
  EXPECT_NE(GetFileTimeUnixA("old.c", 1), 0u);
  EXPECT_EQ(GetFileTimeUnixA("old.c", 3), 0u);
  EXPECT_EQ(GetFileTimeUnixA("missing.c", 0), 0u);
  EXPECT_EQ(GetFileTimeUnixW(u"new.c", 0), 1500003600u);

  struct Case {
    const char* a;
    const char* b;
    int32_t mode;
    int32_t expected;
  };
  // A missing file counts as older than an existing one, and two missing files as equal.
  const Case cases[] = {
      {"old.c", "new.c", 1, -1},     {"new.c", "old.c", 0, 1},     {"new.c", "old.c", 3, 0},
      {"old.c", "old.c", 0, 0},      {"old.c", "missing.c", 0, 1}, {"missing.c", "old.c", 1, -1},
      {"missing.c", "gone.c", 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareFileTimesByName(c.a, c.b, c.mode), c.expected) << c.a << " " << c.b;
  EXPECT_EQ(CompareFileTimesByName(u"old.c", u"new.c", 1), -1);
  EXPECT_EQ(CompareUnixWithFileTimeOfA(1500000001, "old.c", 1), 1);
  // Both times halve to 750000000, so the extra second disappears in mode 2.
  EXPECT_EQ(CompareUnixWithFileTimeOfA(1500000001, "old.c", 2), 0);
  EXPECT_EQ(CompareUnixWithFileTimeOfW(1500000000, u"old.c", 0), 0);
  const FILETIME t = AtSeconds(1500000000 + 3600);
  EXPECT_EQ(CompareFileTimeWithFileA(&t, "new.c", 0), 0);
  EXPECT_EQ(CompareFileTimeWithFileA(&t, "old.c", 1), 1);
  EXPECT_EQ(CompareFileTimeWithFileW(&t, u"old.c", 3), 0);
}

}  // namespace
