// File times: FILETIME (100 ns steps since 1601, UTC) to Unix seconds and back, and comparisons
// that can ignore the differences of file systems (whole seconds, FAT's two-second steps, a
// one-hour shift). The find records store their times this way; copy checks compare with them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// One second in FILETIME steps, and the distance from 1601 to 1970 in those steps.
constexpr int64_t FILETIME_SECOND = 10000000;
constexpr int64_t FILETIME_UNIX_EPOCH = 116444736000000000;

// Compare modes: exact, whole seconds, two-second steps, two-second steps with a shift of one
// hour (a daylight-saving difference) counted as equal. Any other mode compares equal.
constexpr int32_t FTCMP_EXACT = 0;
constexpr int32_t FTCMP_SECONDS = 1;
constexpr int32_t FTCMP_TWOSECONDS = 2;
constexpr int32_t FTCMP_TWOSECONDS_HOUR = 3;

// Conversions give 1, or 0 for a time outside the target's range: out is 0 before 1970, the
// signed form's top 0x7FFFFFFF and the unsigned form's 0xFFFFFFFE beyond it (0xFFFFFFFF stays
// free to mean "no time"). A null FILETIME counts as 0.
int32_t FileTimeToUnix64(const FILETIME* time, int64_t* seconds);
int32_t FileTimeToUnixSigned(const FILETIME* time, int32_t* seconds);
int32_t FileTimeToUnix(const FILETIME* time, uint32_t* seconds);
// 0 with out 0 for seconds of 0 or less.
int32_t UnixToFileTime64(int64_t seconds, FILETIME* time);

// A file's time in Unix seconds (which: 0 written, 1 created, 2 accessed); 0 when the file
// cannot be read, for another which, or when the time lies outside the unsigned range.
uint32_t GetFileTimeUnixA(const char* path, int32_t which);
uint32_t GetFileTimeUnixW(const WCHAR* path, int32_t which);

// -1 when A is earlier, 0 equal, 1 later, under the compare mode.
int32_t CompareFileTimes(const FILETIME* a, const FILETIME* b, int32_t mode);
int32_t CompareUnixWithFileTime(int64_t a, const FILETIME* b, int32_t mode);
int32_t CompareFileTimeWithUnix(const FILETIME* a, int64_t b, int32_t mode);
int32_t CompareUnixTimes(int64_t a, int64_t b, int32_t mode);

// The same with the last-write times of files; a file that cannot be read counts as time 0.
int32_t CompareFileTimesByName(const char* pathA, const char* pathB, int32_t mode);
int32_t CompareFileTimesByName(const WCHAR* pathA, const WCHAR* pathB, int32_t mode);
int32_t CompareUnixWithFileTimeOfA(int64_t seconds, const char* path, int32_t mode);
int32_t CompareUnixWithFileTimeOfW(int64_t seconds, const WCHAR* path, int32_t mode);
int32_t CompareFileTimeWithFileA(const FILETIME* time, const char* path, int32_t mode);
int32_t CompareFileTimeWithFileW(const FILETIME* time, const WCHAR* path, int32_t mode);
