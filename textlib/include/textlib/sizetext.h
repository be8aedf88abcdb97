// Scaled number text: a 64-bit number scaled down by 1000 or 1024 while it is at least 10^K,
// with decimals, digit groups, an SI prefix letter and a unit ("999 Byte", "1.50 kB"). The file
// list writes its size column with it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Flag word of SizeToTextA/W.
inline constexpr uint32_t SIZE_SIGNED = 0x1;        // a negative value (as int64) gets a '-'
inline constexpr uint32_t SIZE_TRIM_ZEROS = 0x2;    // drop trailing zero decimals (and the point)
inline constexpr uint32_t SIZE_WITH_UNIT = 0x4;     // append the prefix letter and the unit
inline constexpr uint32_t SIZE_UNIT_BLANK = 0x8;    // a blank after the number
inline constexpr uint32_t SIZE_FIXED_WIDTH = 0x800000;
inline constexpr uint32_t SIZE_BINARY = 0x80000000;  // scale by 1024 instead of 1000
// D, the number of decimals (0-15).
constexpr uint32_t SizeDecimals(int d) {
  return (static_cast<uint32_t>(d) & 0xF) << 4;
}
// K: the value is scaled while it is 10^K or more; in fixed width also the integer field's width.
constexpr uint32_t SizeLimitDigits(int k) {
  return (static_cast<uint32_t>(k) & 0xF) << 8;
}
// The prefix index of the unscaled value: 8 none, 9 kilo, 7 milli (letters "yzafpnµm kMGTPEZ").
constexpr uint32_t SizePrefix(int index) {
  return (static_cast<uint32_t>(index) & 0xF) << 12;
}
inline constexpr int SIZE_PREFIX_NONE = 8;
// The decimal point character (0 = '.') and the digit-group separator (0 = none).
constexpr uint32_t SizePoint(char c) {
  return (static_cast<uint32_t>(c) & 0x7F) << 16;
}
constexpr uint32_t SizeSeparator(char c) {
  return (static_cast<uint32_t>(c) & 0x7F) << 24;
}

// The unit argument that stands for the default unit: "Byte" for a plain count, "B" after a
// prefix letter ("B  " in fixed width, so letter and unit always take four characters). It is
// never dereferenced.
inline const char* const SIZE_UNIT_DEFAULT = reinterpret_cast<const char*>(uintptr_t{1});
inline const WCHAR* const SIZE_UNIT_DEFAULT_W = reinterpret_cast<const WCHAR*>(uintptr_t{1});

// Characters a destination needs for any flags with the default unit or no unit, the terminator
// included; a unit of the caller's adds its length.
inline constexpr int SIZE_TEXT_SIZE = 43;

// Writes the value into dst (which has no size argument: give it SIZE_TEXT_SIZE characters plus
// the unit's length) and terminates it. unit: a text, null for none, or SIZE_UNIT_DEFAULT.
// prefix (may be null) receives the prefix index of the result, the given one plus the number of
// scalings; an index beyond 15 writes no letter. The decimals are the remainder's, truncated.
// Result: the length written.
int SizeToTextA(uint64_t value, char* dst, uint32_t flags, const char* unit, int* prefix);
int SizeToTextW(uint64_t value, WCHAR* dst, uint32_t flags, const WCHAR* unit, int* prefix);
