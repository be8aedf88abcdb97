// Number literal scanning: digit runs of a radix, digits read into values of 1 to 8 bytes, the
// length of a floating-point literal (with the special forms 1.#INF, 1.#IND, 1.#QNAN), a
// configurable scanner that records where the parts begin, and text to double. Used by the
// floating-point expression evaluator.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Filled by NumberScanNA/W: 1-based positions (capped at 255, 0 when absent) of [0] the sign,
// [1] the first integer digit, [2] the first fraction digit (or the '#' of a special value
// without fraction digits), [3] the first character after the exponent letter.
using NumberParts = unsigned char[4];

inline constexpr uint32_t NSF_SIGN = 0x1;
inline constexpr uint32_t NSF_EXPONENT = 0x2;
inline constexpr uint32_t NSF_DECIMAL_COMMA = 0x4;
inline constexpr uint32_t NSF_SPECIAL = 0x8;
inline constexpr uint32_t NSF_BLANK_AFTER_SIGN = 0x10;
inline constexpr uint32_t NSF_GROUP_BLANK = 0x20;
inline constexpr uint32_t NSF_GROUP_DOT = 0x40;  // only together with NSF_DECIMAL_COMMA
inline constexpr uint32_t NSF_GROUP_UNDERSCORE = 0x80;
inline constexpr uint32_t NSF_TRAILING_BLANKS = 0x100;
inline constexpr uint32_t NSF_NO_LEADING_BLANKS = 0x200;

// The number of characters among the first n that are digits of the radix; a negative radix
// also admits a '-' at the first position.
int DigitRunLenA(const char* text, int radix, int n);
int DigitRunLenW(const WCHAR* text, int radix, int n);

// Reads digits of the radix (at most n) into a 64-bit value (wrapping) and stores its lowest
// dstSize bytes (1-8; more are taken as 8) little-endian. Result: the digits used.
int DigitsToValueNA(void* dst, const char* text, int radix, int n, int dstSize);
int DigitsToValueNW(void* dst, const WCHAR* text, int radix, int n, int dstSize);

// Length of a floating-point literal: blanks, sign, digits, '.', a special form, fraction
// digits, exponent. No part is required.
int NumberLiteralLenA(const char* text);
int NumberLiteralLenW(const WCHAR* text);
int NumberLiteralLenNA(const char* text, int n);
int NumberLiteralLenNW(const WCHAR* text, int n);

// Scans a number of the NSF_* form within n characters; parts (may be null) receives where its
// parts begin. Result: its length; 0 for a text without any digit.
int NumberScanNA(const char* text, int n, uint32_t flags, NumberParts parts);
int NumberScanNW(const WCHAR* text, int n, uint32_t flags, NumberParts parts);

// Scans a number (at most 63 characters) and converts it to a double, '.' being the decimal
// point whatever the process locale; group characters are dropped and, with NSF_DECIMAL_COMMA,
// ',' read as the point. 1.#INF gives an infinity, 1.#IND and 1.#QNAN a NaN. length (may be null)
// receives the scanned length.
double NumberTextToFloatA(const char* text, int* length, uint32_t flags);
double NumberTextToFloatW(const WCHAR* text, int* length, uint32_t flags);
