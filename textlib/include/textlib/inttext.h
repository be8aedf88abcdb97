// Integers as text: readers for C prefixes, assembler suffixes, plain radixes and the radix-#
// form with digit groups and signs, and formatters with prefixes, suffixes, zero fill and blank
// padding. Every number reader of the library and the engine's number passes stand on them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The value of a character as a digit: '0'-'9' 0-9, letters of either case 10-35, everything else
// 127. A character from 128 up counts as 127. A character is a digit of radix r when its value is
// below r.
extern const unsigned char DigitValueTable[128];

// Parse flags: the low byte is the notation, the higher bits are options.
inline constexpr uint32_t NUM_C = 0;       // "0x", "0d", "0o", "0b"; else decimal
inline constexpr uint32_t NUM_SUFFIX = 1;  // suffix 'h', 'b' or 'o' after the digits; else decimal
// Values 2-36 are a plain radix.
inline constexpr uint32_t NUM_MIXED_OCTAL = 251;  // C prefixes, radix-# forms, suffixes; '0' octal
inline constexpr uint32_t NUM_MIXED = 252;        // as NUM_MIXED_OCTAL, a leading '0' decimal
inline constexpr uint32_t NUM_HASH = 253;         // "10#", "16#", "8#", "2#"
inline constexpr uint32_t NUM_C_BINARY = 254;     // "0x", "0b"; octal after a leading '0'
inline constexpr uint32_t NUM_C_OCTAL = 255;      // "0x"; octal after a leading '0'
inline constexpr uint32_t NUM_NOTATION_MASK = 0xFF;
inline constexpr uint32_t NUM_SEP_UNDERSCORE = 0x400;
inline constexpr uint32_t NUM_SEP_APOSTROPHE = 0x800;
inline constexpr uint32_t NUM_SKIP_TRAILING = 0x1000;
inline constexpr uint32_t NUM_NO_BLANK_AFTER_MINUS = 0x2000;
inline constexpr uint32_t NUM_NO_MINUS = 0x4000;
inline constexpr uint32_t NUM_NO_LEADING_BLANK = 0x8000;

// Format type word: the low byte is the notation, bits 8-13 the digit count N.
inline constexpr uint32_t ITS_SIGNED = 0;
inline constexpr uint32_t ITS_PREFIX_0X = 1;
inline constexpr uint32_t ITS_PREFIX_0B = 2;
inline constexpr uint32_t ITS_PREFIX_0O = 3;
inline constexpr uint32_t ITS_SUFFIX_H = 4;
inline constexpr uint32_t ITS_SUFFIX_B = 5;
inline constexpr uint32_t ITS_SUFFIX_O = 6;
inline constexpr uint32_t ITS_HASH_16 = 7;
inline constexpr uint32_t ITS_HASH_2 = 8;
inline constexpr uint32_t ITS_HASH_8 = 9;
inline constexpr uint32_t ITS_HASH_10 = 10;
inline constexpr uint32_t ITS_UNSIGNED = 15;  // any notation from 11 up
inline constexpr uint32_t ITS_NOTATION_MASK = 0xFF;
inline constexpr uint32_t ITS_MAX_DIGITS = 0x4000;
inline constexpr uint32_t ITS_RADIX = 0x8000;
inline constexpr uint32_t ITS_BLANK_PAD = 0x10000;
// The digit count N (0-63) placed in the type word.
constexpr uint32_t ItsDigits(int n) {
  return (static_cast<uint32_t>(n) & 0x3F) << 8;
}

// Readers. read (may be null) receives the number of characters consumed from the start of the
// text: blanks, sign, prefix, digits, group characters, a recognised suffix and, with
// NUM_SKIP_TRAILING, the white space after it. Text without digits yields 0. Overflow wraps.
// The N forms never read at or beyond n characters.
int32_t TextToIntA(const char* text, uint32_t flags, int* read);
int32_t TextToIntW(const WCHAR* text, uint32_t flags, int* read);
int32_t TextToIntNA(const char* text, int n, uint32_t flags, int* read);
int32_t TextToIntNW(const WCHAR* text, int n, uint32_t flags, int* read);
int64_t TextToInt64A(const char* text, uint32_t flags, int* read);
int64_t TextToInt64W(const WCHAR* text, uint32_t flags, int* read);
int64_t TextToInt64NA(const char* text, int n, uint32_t flags, int* read);
int64_t TextToInt64NW(const WCHAR* text, int n, uint32_t flags, int* read);

// Blanks and tabs, then hexadecimal digits within n characters; keeps the last eight digits.
uint32_t HexToUIntNA(const char* text, unsigned n);
uint32_t HexToUIntNW(const WCHAR* text, unsigned n);

// Formatters: write the value in the notation of the type word and a terminator into buf, which
// must hold the result (a sign or prefix, an extra '0', blanks up to N, the digits and a suffix).
// Result: the length written. The 32-bit forms write at most 32 digits, the 64-bit forms 64.
int IntToStrA(int32_t value, char* buf, uint32_t type);
int IntToStrW(int32_t value, WCHAR* buf, uint32_t type);
int Int64ToStrA(int64_t value, char* buf, uint32_t type);
int Int64ToStrW(int64_t value, WCHAR* buf, uint32_t type);
