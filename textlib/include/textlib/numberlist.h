// Lists of numbers read from text into arrays of 1- to 4-byte elements: plain lists such as
// "1, 2, 3" or "0x10;0x20", and rows of a hexadecimal dump with an address in front of each row,
// optionally inside double quotes and continued over several lines.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Flag word of TextToNumberListA/W.
// N, the values per row (0-255); 0 reads one list of any length without addresses.
constexpr int32_t NumListPerRow(int n) {
  return n & 0xFF;
}
// Elements of 1-4 bytes, stored little-endian as the low bytes of each value.
constexpr int32_t NumListElementSize(int bytes) {
  return ((bytes - 1) & 3) << 8;
}
inline constexpr int32_t NUMLIST_FILL_ZERO = 0x400;  // elements not stored, up to the maximum
inline constexpr int32_t NUMLIST_FILL_FF = 0x800;    // the same with 0xFF (NUMLIST_FILL_ZERO clear)
// Notation: 0 C prefixes (NUM_C), 1 binary, 2 decimal, 3 octal, 4 hexadecimal. Rows (N > 0) are
// always hexadecimal.
constexpr int32_t NumListNotation(int index) {
  return (index & 7) << 12;
}
// Separator index: the character that must stand between two numbers, and the fillers skipped
// around numbers: 0 none required (blank, TAB, ',', ';', ':', '.'), 1 ';', 2 '.', 3 ':', 4 ',',
// 5 none required, 6 '-' (fillers blank and TAB), 7 TAB (filler blank).
constexpr int32_t NumListSeparator(int index) {
  return (index & 7) << 16;
}
inline constexpr int32_t NUMLIST_MULTILINE = 0x100000;  // the list may go on over line breaks
inline constexpr int32_t NUMLIST_BACKSLASH = 0x200000;  // only over lines that end with '\'
inline constexpr int32_t NUMLIST_QUOTED = 0x400000;     // the list may stand in double quotes
inline constexpr int32_t NUMLIST_MINUS = 0x800000;      // '-' negates (separator indexes 0, 1)

// Reads the numbers of text into array, which holds maximum elements; values beyond the maximum
// are read and dropped, and a maximum of 0 or less stores nothing. A row (N > 0) may begin with an
// address that is skipped: "[name]", or a run of letters, digits and '_' whose length is not twice
// the element size. With a required separator a number followed by neither the separator nor the
// end of the text (or the closing quote) ends the list unstored. Values wrap to 32 bits.
// used (may be null) receives the characters read. Result: the elements stored.
int TextToNumberListA(const char* text, void* array, int maximum, int32_t flags, int* used);
int TextToNumberListW(const WCHAR* text, void* array, int maximum, int32_t flags, int* used);
