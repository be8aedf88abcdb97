// C literal escapes: reading a string or char literal with backslash escapes into 8-bit, UTF-8
// or 16-bit text, and writing raw text as such a literal. Used by the pattern matcher, the
// expression evaluators and the editor's stored snippets.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Indexed by the character after a backslash: the value of a letter escape, 254 for an octal
// digit, 255 for 'x' and 'X', 0 for no escape.
extern const unsigned char EscapeTable[128];

// Flags: in StrUnescapeA/W they sit in the high bits of the size argument (the size is bits 0-26),
// in StrEscapeA/W they form the flags argument.
inline constexpr uint32_t ESC_HEX2 = 0x4000000;
inline constexpr uint32_t ESC_UTF8 = 0x8000000;
inline constexpr uint32_t ESC_UTF16 = 0x10000000;
inline constexpr uint32_t ESC_NO_QUOTES = 0x20000000;
inline constexpr uint32_t ESC_HEX_ONLY = 0x40000000;
inline constexpr uint32_t ESC_SHORT_MINIMAL = 0x80000000;
inline constexpr uint32_t ESC_SIZE_MASK = 0x7FFFFFF;

// One character or escape at text: its value (0-255; the 16-bit form up to 0xFFF for hex
// escapes and up to 0xFFFF for plain characters). used (may be null) receives the characters
// taken. A backslash that starts no escape is returned as itself with 1 character used.
int CharUnescapeA(const char* text, int* used);
int CharUnescapeW(const WCHAR* text, int* used);

// Decodes a literal (quoted unless ESC_NO_QUOTES, or when it does not begin with a double quote)
// into out. The output is 8-bit, UTF-8 (ESC_UTF8) or 16-bit units (ESC_UTF16); the size and the
// result count bytes (chars for 8-bit output). A character that does not fit whole is not written.
// A terminator follows when room remains; read (may be null) receives the source characters
// taken, the quotes included.
int StrUnescapeA(void* out, uint32_t sizeAndFlags, const char* text, int* read);
int StrUnescapeW(void* out, uint32_t sizeAndFlags, const WCHAR* text, int* read);

// Writes a source of srcLen elements (chars; bytes for ESC_UTF8 and ESC_UTF16 sources) as a C
// string literal into out of size characters; an escape is written only when it fits whole.
// Result: the characters written, without the terminator.
int StrEscapeA(char* out, int size, const void* src, int srcLen, uint32_t flags);
int StrEscapeW(WCHAR* out, int size, const void* src, int srcLen, uint32_t flags);

// Writes one character as a char literal (bare: without the apostrophes); the buffer must hold
// 7 characters. Result: the characters written, without the terminator.
int CharEscapeA(int ch, char* out, int bare);
int CharEscapeW(int ch, WCHAR* out, int bare);
