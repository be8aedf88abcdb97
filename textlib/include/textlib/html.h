// Text in HTML and in URLs: decoding character references (&name; and &#N;), %HH escapes, '+',
// UTF-8 and tags into plain Latin-1 (or UTF-16) text, and encoding plain text as decimal
// references or %HH escapes. The URL splitter and the markup tag scanner decode with these.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// One named character reference.
struct HtmlEntity {
  WORD code;
  WORD nameLength;
  const char* name;
};

// The references of the Latin-1 characters (nbsp to yuml) and quot, amp, lt, gt, apos and euro,
// sorted by the bytes of their names (case matters: Aacute and aacute are two entries).
inline constexpr int HTML_ENTITY_COUNT = 102;
extern const HtmlEntity HtmlEntityTable[HTML_ENTITY_COUNT];
// amp, apos, gt, lt, quot.
inline constexpr int XML_ENTITY_COUNT = 5;
extern const HtmlEntity XmlEntityTable[XML_ENTITY_COUNT];

// Decodes the reference after an '&' in a terminated text: a name of the table (the text starts
// with the name, and the character after it is 0x40 or below or above 0x7A), "#x" or "#X" and
// hexadecimal digits, or '#' and decimal digits (overflow wraps); a ';' right after it is
// consumed too. Result: the characters used after the '&'; 0 with code '&' when no reference
// stands there. A 16-bit unit above 255 is never part of a name.
int HtmlEntityDecodeA(const char* text, uint32_t* code, const HtmlEntity* table, int count);
int HtmlEntityDecodeW(const WCHAR* text, uint32_t* code, const HtmlEntity* table, int count);

// Decoder flags.
inline constexpr DWORD HTML_UTF8 = 0x001;         // bytes 0xC0-0xFF start UTF-8 sequences
inline constexpr DWORD HTML_REFERENCES = 0x002;   // &...; references
inline constexpr DWORD HTML_ESCAPES = 0x004;      // %HH escapes
inline constexpr DWORD HTML_STOP_AT_TAG = 0x008;  // the conversion ends at the first '<'
inline constexpr DWORD HTML_DROP_TAGS = 0x010;    // '<' to '>' are dropped
inline constexpr DWORD HTML_PLUS_BLANK = 0x020;   // '+' becomes a blank
inline constexpr DWORD HTML_BR_LF = 0x040;        // tags dropped, a br tag gives LF
inline constexpr DWORD HTML_BR_CRLF = 0x080;      // tags dropped, a br tag gives CR LF
inline constexpr DWORD HTML_JOIN_LINES = 0x100;   // CR, LF: a blank between word characters
inline constexpr DWORD HTML_COLLAPSE = 0x200;     // runs of blanks become one
inline constexpr DWORD HTML_COLLAPSE_TABS = 0x400;  // runs of blanks and TABs become one blank
inline constexpr DWORD HTML_XML_TABLE = 0x800;    // references from XmlEntityTable

// Decodes length characters of src (a negative length: up to the terminator) into dest, at most
// size - 1 characters and a terminator; a run that does not fit is cut and ends the conversion.
// Inside a counted text a NUL becomes a blank, and no reference, escape or sequence is read
// beyond the count. A decoded code below 0xFF is one byte (so "&#0;" writes a zero byte: use the
// result length), 0x20AC the text "Euro", every other code 0xFF. A "<br>" at the very end of the
// text (4 characters or fewer remaining at its '<') is dropped like any tag. Result: the length
// written; used (may be null) receives the source characters consumed (for a cut run: up to its
// start). Size 1 gives an empty text, size <= 0 writes nothing; both give 0.
int HtmlToTextA(const char* src, int length, char* dest, int size, DWORD flags, int* used);
// The same into UTF-16: every code is written as such, runs are widened; the conversion stops
// while a surrogate pair still fits, a cut run counts in used as far as it was copied, and no
// collapsed blank follows a unit above 255. Size 2 or less gives an empty text (or nothing).
int HtmlToUtf16A(const char* src, int length, WCHAR* dest, int size, DWORD flags, int* used);
// 16-bit source and destination: runs are copied unchanged, HTML_COLLAPSE, HTML_COLLAPSE_TABS
// and HTML_XML_TABLE have no effect, numeric references are decimal only, a name is at most 7
// letters or digits, codes are written as UTF-16, and with HTML_UTF8 the units 0xC0-0xFF start
// UTF-8 sequences made of the units' values.
int HtmlToTextW(const WCHAR* src, int length, WCHAR* dest, int size, DWORD flags, int* used);

// Encoder flags.
inline constexpr DWORD TOHTML_UTF8 = 0x01;       // bytes 0x80-0xFF written as UTF-8
inline constexpr DWORD TOHTML_URL = 0x04;        // %HH escapes instead of &#N; references
inline constexpr DWORD TOHTML_PATH_CHARS = 0x08;  // '/', ':' and '\\' are encoded too
inline constexpr DWORD TOHTML_PLUS = 0x20;       // a blank becomes '+'
inline constexpr DWORD TOHTML_LF_BR = 0x40;      // LF becomes "<br>"
inline constexpr DWORD TOHTML_CR_BR = 0x80;      // CR LF becomes "<br>", a lone CR "\r<br>"

// Encodes length characters of src (negative: up to the terminator). Encoded in HTML form: '"',
// '&', '\'', '<', '>' and 0x80-0xFF (with TOHTML_PATH_CHARS also '/', ':' and '\\', which the URL
// form always encodes); in URL form: 0x00-0x2C, '/', 0x3A-0x40, '\\' and 0x80-0xFF. A counted
// NUL is "%00" or a blank. Nothing is written that does not fit in full before size - 1
// characters: the conversion ends there. Result: the length written; used (may be null) receives
// the source characters consumed (for a cut run: up to its start). A size of 8 or less gives an
// empty text (when size >= 1) and 0.
int TextToHtmlA(const char* src, int length, char* dest, int size, DWORD flags, int* used);
// 16-bit source, 8-bit destination: a surrogate pair within the source is one code point, and
// code points from 256 up are written as &#N; in both forms (or as UTF-8 with TOHTML_UTF8).
int TextToHtmlW(const WCHAR* src, int length, char* dest, int size, DWORD flags, int* used);
