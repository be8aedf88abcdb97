// Conversions between FILETIME and Unix seconds and the tolerant file-time comparisons.
#include "system/filetime.h"

#include "platform/kernel/kernel.h"

namespace {

// Joins the two 32-bit halves into one signed 64-bit count. The high half is widened before the
// shift, since shifting a 32-bit value by 32 is undefined. A null pointer counts as 0, the same as
// an all-zero FILETIME.
int64_t Steps(const FILETIME* t) {
  if (t == nullptr) return 0;
  return static_cast<int64_t>((static_cast<uint64_t>(t->dwHighDateTime) << 32) | t->dwLowDateTime);
}

FILETIME FromSteps(uint64_t v) {
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// Compares instead of subtracting, so values far apart cannot overflow.
int32_t Order(int64_t a, int64_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The result code can be ignored because FileTimeToUnix64 stores 0 on failure. Null and times
// before 1970 therefore all become 0 here.
int64_t SecondsOf(const FILETIME* t) {
  int64_t s;
  FileTimeToUnix64(t, &s);
  return s;
}

// Seconds of zero or less come back as 0 steps, not as the step count of 1970.
int64_t StepsOf(int64_t seconds) {
  FILETIME t;
  UnixToFileTime64(seconds, &t);
  return Steps(&t);
}

// Both sides in seconds, under modes 1 to 3.
int32_t CompareSeconds(int64_t a, int64_t b, int32_t mode) {
  switch (mode) {
    case FTCMP_SECONDS:
      return Order(a, b);
    case FTCMP_TWOSECONDS:
      // Clearing the lowest bit rounds down to an even second: 4 and 5 compare equal, 5 and 6 do
      // not.
      return Order(a & ~int64_t{1}, b & ~int64_t{1});
    case FTCMP_TWOSECONDS_HOUR: {
      // Counts in two-second units, so one hour is 1800 units and one unit of slack is allowed
      // either way: 7200 against 3600 gives d = 1800 and returns 0. Halving first also keeps the
      // subtraction from overflowing. This equality is not transitive: 0 equals 3600 and 3600
      // equals 7200, yet 0 orders before 7200, so do not sort with it.
      const int64_t ua = a >> 1, ub = b >> 1;
      const int64_t d = ua - ub;
      if ((d >= 1799 && d <= 1801) || (d >= -1801 && d <= -1799)) return 0;
      return Order(ua, ub);
    }
    // An unknown mode reports equality. FTCMP_EXACT is handled by the callers before they get
    // here.
    default:
      return 0;
  }
}

// A null path or a failed query gives a zero time, so an unreadable file compares like a null
// FILETIME.
template <typename Char>
FILETIME LastWrite(const Char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  BOOL ok;
  // The branch must be chosen at compile time, because each call accepts only its own character
  // type.
  if constexpr (sizeof(Char) == 1) {
    ok = path != nullptr && GetFileAttributesExA(path, GetFileExInfoStandard, &data);
  } else {
    ok = path != nullptr && GetFileAttributesExW(path, GetFileExInfoStandard, &data);
  }
  return ok ? data.ftLastWriteTime : FILETIME{0, 0};
}

template <typename Char>
uint32_t FileTimeUnix(const Char* path, int32_t which) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  BOOL ok;
  if constexpr (sizeof(Char) == 1) {
    ok = path != nullptr && GetFileAttributesExA(path, GetFileExInfoStandard, &data);
  } else {
    ok = path != nullptr && GetFileAttributesExW(path, GetFileExInfoStandard, &data);
  }
  if (!ok) return 0;
  const FILETIME* t = which == 0   ? &data.ftLastWriteTime
                      : which == 1 ? &data.ftCreationTime
                      : which == 2 ? &data.ftLastAccessTime
                                   : nullptr;
  // A selector other than 0, 1 or 2 gives 0, just as a failed query does.
  if (t == nullptr) return 0;
  uint32_t seconds;
  // For a time out of range FileTimeToUnix stores a substitute value, which is dropped here in
  // favour of 0.
  return FileTimeToUnix(t, &seconds) ? seconds : 0;
}

}  // namespace

int32_t FileTimeToUnix64(const FILETIME* time, int64_t* seconds) {
  const int64_t d = Steps(time) - FILETIME_UNIX_EPOCH;
  // Tested before dividing, because division truncates toward zero and half a second before 1970
  // would pass as a valid 0. The exact start of 1970 also stores 0 but returns 1.
  if (d < 0) {
    *seconds = 0;
    return 0;
  }
  *seconds = d / FILETIME_SECOND;
  return 1;
}

int32_t FileTimeToUnixSigned(const FILETIME* time, int32_t* seconds) {
  int64_t s;
  if (!FileTimeToUnix64(time, &s)) {
    *seconds = 0;
    return 0;
  }
  // 0x7FFFFFFF itself still converts; one second more is clamped to it and returns 0.
  if (s > 0x7FFFFFFF) {
    *seconds = 0x7FFFFFFF;
    return 0;
  }
  *seconds = static_cast<int32_t>(s);
  return 1;
}

int32_t FileTimeToUnix(const FILETIME* time, uint32_t* seconds) {
  const int64_t d = Steps(time) - FILETIME_UNIX_EPOCH;
  if (d < 0) {
    *seconds = 0;
    return 0;
  }
  // Keeps the quotient within 32 bits without dividing first. 0x98967F is 9,999,999, one less than
  // the 10,000,000 steps in a second, so the largest accepted result is 4294966866, about 429
  // seconds short of the 32-bit limit.
  if ((static_cast<uint64_t>(d) >> 32) >= 0x98967F) {
    *seconds = 0xFFFFFFFE;
    return 0;
  }
  *seconds = static_cast<uint32_t>(d / FILETIME_SECOND);
  return 1;
}

// Zero counts as no time, like the negative values: the output is cleared and the result is 0.
int32_t UnixToFileTime64(int64_t seconds, FILETIME* time) {
  if (seconds <= 0) {
    *time = FILETIME{0, 0};
    return 0;
  }
  // Unsigned arithmetic: seconds far beyond any file time wrap instead of overflowing.
  *time = FromSteps(static_cast<uint64_t>(seconds) * FILETIME_SECOND + FILETIME_UNIX_EPOCH);
  return 1;
}

uint32_t GetFileTimeUnixA(const char* path, int32_t which) {
  return FileTimeUnix(path, which);
}
uint32_t GetFileTimeUnixW(const WCHAR* path, int32_t which) {
  return FileTimeUnix(path, which);
}

int32_t CompareFileTimes(const FILETIME* a, const FILETIME* b, int32_t mode) {
  if (mode == FTCMP_EXACT) return Order(Steps(a), Steps(b));
  return CompareSeconds(SecondsOf(a), SecondsOf(b), mode);
}

// The exact mode raises the seconds to steps, so fractions in the file time count: 100 against
// 100.5 seconds gives -1, while FTCMP_SECONDS gives 0.
int32_t CompareUnixWithFileTime(int64_t a, const FILETIME* b, int32_t mode) {
  if (mode == FTCMP_EXACT) return Order(StepsOf(a), Steps(b));
  return CompareSeconds(a, SecondsOf(b), mode);
}

int32_t CompareFileTimeWithUnix(const FILETIME* a, int64_t b, int32_t mode) {
  if (mode == FTCMP_EXACT) return Order(Steps(a), StepsOf(b));
  return CompareSeconds(SecondsOf(a), b, mode);
}

// Both sides are whole seconds already, so FTCMP_EXACT and FTCMP_SECONDS agree here.
int32_t CompareUnixTimes(int64_t a, int64_t b, int32_t mode) {
  if (mode == FTCMP_EXACT) return Order(a, b);
  return CompareSeconds(a, b, mode);
}

// Two files that cannot be read both yield a zero time and compare equal, so a result of 0 does
// not prove that either exists.
int32_t CompareFileTimesByName(const char* pathA, const char* pathB, int32_t mode) {
  const FILETIME a = LastWrite(pathA), b = LastWrite(pathB);
  return CompareFileTimes(&a, &b, mode);
}
int32_t CompareFileTimesByName(const WCHAR* pathA, const WCHAR* pathB, int32_t mode) {
  const FILETIME a = LastWrite(pathA), b = LastWrite(pathB);
  return CompareFileTimes(&a, &b, mode);
}
int32_t CompareUnixWithFileTimeOfA(int64_t seconds, const char* path, int32_t mode) {
  const FILETIME b = LastWrite(path);
  return CompareUnixWithFileTime(seconds, &b, mode);
}
int32_t CompareUnixWithFileTimeOfW(int64_t seconds, const WCHAR* path, int32_t mode) {
  const FILETIME b = LastWrite(path);
  return CompareUnixWithFileTime(seconds, &b, mode);
}
int32_t CompareFileTimeWithFileA(const FILETIME* time, const char* path, int32_t mode) {
  const FILETIME b = LastWrite(path);
  return CompareFileTimes(time, &b, mode);
}
int32_t CompareFileTimeWithFileW(const FILETIME* time, const WCHAR* path, int32_t mode) {
  const FILETIME b = LastWrite(path);
  return CompareFileTimes(time, &b, mode);
}
