// Converters of the printf engine: integer digits, the four floating forms, digit grouping,
// hex dumps and time stamps. Each writes straight into the engine's output buffer and stays
// within fixed limits (900 floating digits, 1024 chars grouped or dumped) so one conversion fits.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Flags of one conversion, as the format parser collects them.
enum : uint32_t {
  FMT_LEFT = 0x1,         // '-': left-justify
  FMT_ZERO_PAD = 0x2,     // '0' without '-': pad with zeros
  FMT_ZERO_SEEN = 0x4,    // '0' given, also together with '-'
  FMT_ALT = 0x8,          // '#'
  FMT_SIGN = 0x10,        // '+' or ' ' given
  FMT_BLANK = 0x20,       // ' ' given
  FMT_PLUS = 0x40,        // '+' given
  FMT_DROP = 0x80,        // '~': take the argument, discard the output
  FMT_WIDTH = 0x100,      // a width was given
  FMT_PRECISION = 0x200,  // a precision was given
};

// Argument size selected by the length of a conversion.
enum FormatArgSize : uint8_t {
  FMT_SIZE_DEFAULT,
  FMT_SIZE_8,   // "hh"
  FMT_SIZE_16,  // 'h'
  FMT_SIZE_32,  // 'l', 'L', 'j', 't', 'w', 'z', 'I', "I32"
  FMT_SIZE_64,  // "ll", 'q', "I64"
};

struct FormatSpec {
  uint32_t flags = 0;
  int32_t width = 0;
  int32_t precision = 0;
  FormatArgSize size = FMT_SIZE_DEFAULT;
  char signChar = 0;  // '+' under '+', else ' ' under ' ', else 0
};

// Digit alphabets; entries 16 and 17 are the letters of the "0x" prefix and of the binary
// exponent of the hexadecimal floating form.
extern const char kFormatDigitsLower[19];  // "0123456789abcdefxp"
extern const char kFormatDigitsUpper[19];  // "0123456789ABCDEFXP"

// Integer digit writers: the digits of the value from the most significant one, no leading
// zeros; 0 gives no digits. Results are the counts written (at most 64).
int32_t FormatDecimal32(uint32_t value, char* out);
int32_t FormatDecimal64(uint64_t value, char* out);
int32_t FormatOctal32(uint32_t value, char* out);
int32_t FormatOctal64(uint64_t value, char* out);
int32_t FormatBinary32(uint32_t value, char* out);
int32_t FormatBinary64(uint64_t value, char* out);
int32_t FormatHex32(uint32_t value, char* out, const char* alphabet);
int32_t FormatHex64(uint64_t value, char* out, const char* alphabet);
int32_t FormatDecimal32(uint32_t value, WCHAR* out);
int32_t FormatDecimal64(uint64_t value, WCHAR* out);
int32_t FormatOctal32(uint32_t value, WCHAR* out);
int32_t FormatOctal64(uint64_t value, WCHAR* out);
int32_t FormatBinary32(uint32_t value, WCHAR* out);
int32_t FormatBinary64(uint64_t value, WCHAR* out);
int32_t FormatHex32(uint32_t value, WCHAR* out, const char* alphabet);
int32_t FormatHex64(uint64_t value, WCHAR* out, const char* alphabet);

// Floating forms 'f', 'e', 'g' and 'a' (the alphabet selects the case of the letters). They
// write the sign ('-' whenever the sign bit is set, else the sign char under a sign flag), use
// precision 6 when none is given, at most 900, and write infinities and NaN as "1.#INF" and
// "1.#NAN" (in 'a': "0x1.#INF", "0x1.#QNAN"). Results are the counts written (at most 912).
int32_t FormatFixed(double value, char* out, const FormatSpec& layout);
int32_t FormatExponent(double value, char* out, const FormatSpec& layout, const char* alphabet);
int32_t FormatGeneral(double value, char* out, const FormatSpec& layout, const char* alphabet);
int32_t FormatHexFloat(double value, char* out, const FormatSpec& layout, const char* alphabet);
int32_t FormatFixed(double value, WCHAR* out, const FormatSpec& layout);
int32_t FormatExponent(double value, WCHAR* out, const FormatSpec& layout, const char* alphabet);
int32_t FormatGeneral(double value, WCHAR* out, const FormatSpec& layout, const char* alphabet);
int32_t FormatHexFloat(double value, WCHAR* out, const FormatSpec& layout, const char* alphabet);

// Groups the integer digits of the number text at text (length chars: an optional sign, digits,
// an optional '.' and fraction) by three with blanks, or with '.' under FMT_ALT. decimals from 1
// to 127 first turn an integer into a fixed-point number with that many decimals. Without
// FMT_LEFT the width (at most 1024) is filled here: zeros that continue the grouping under
// FMT_ZERO_PAD, else blanks before the sign. Returns the new length (at most 1024).
int32_t InsertDigitGrouping(int32_t length, char* text, const FormatSpec& layout, int32_t decimals);
int32_t InsertDigitGrouping(int32_t length, WCHAR* text, const FormatSpec& layout,
                            int32_t decimals);

// Hex dump of the bytes at data: precision bytes (16 when none is given, none for 0 or less,
// at most 256), ':' between them under '+', a blank between groups of 2, 4 or 8 bytes for the
// lengths 'h', the 32-bit ones and the 64-bit ones (the blank then stands in place of the ':').
// Under the zero flag "00" pseudo-bytes fill up to the width; under '#' a dump wider than the
// width is cut and ends in "...". A null pointer writes "(null)". At most 1024 chars.
int32_t FormatHexDump(const void* data, char* out, const FormatSpec& layout, const char* alphabet);
int32_t FormatHexDump(const void* data, WCHAR* out, const FormatSpec& layout, const char* alphabet);

// Time stamp in local time (the zone of the TZ variable), from seconds since 1970-01-01 UTC;
// the whole 64-bit value counts. 'k' (withDate false): hh:mm:ss, without colons under the zero
// flag, without seconds under '+'. 'K': the date first (yyyy-mm-dd, or d.m.yyyy under '#'),
// then precision separators (1 when none is given, at most 256; blanks, or '_' under ' '),
// then the time; a precision of 0 writes the date alone. A time the local-time conversion
// refuses writes "(null)".
int32_t FormatTimeStamp(int64_t time, char* out, const FormatSpec& layout, bool withDate);
int32_t FormatTimeStamp(int64_t time, WCHAR* out, const FormatSpec& layout, bool withDate);
