// Hexadecimal text: bytes as capital hex digits with separators and groups, hex text back to
// bytes, byte patterns with wildcard nibbles or bits (a value and a mask byte each, written with
// '?'), and whole lines of a hexadecimal dump with address, hex column and text column.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// MemToHexA/W flags.
constexpr uint32_t HexGroup(int bytes) {  // a blank after every G bytes (0: no groups)
  return static_cast<uint32_t>(bytes) & 0xFF;
}
constexpr uint32_t HexSeparator(char c) {  // a separator after every unit (0: none)
  return (static_cast<uint32_t>(c) & 0xFF) << 8;
}
constexpr uint32_t HexUnitSize(int bytes) {  // units of 1, 2, 4 or 8 bytes
  return (bytes >= 8 ? 3u : bytes >= 4 ? 2u : bytes >= 2 ? 1u : 0u) << 25;
}
inline constexpr uint32_t HEX_BLANK_FOR_SEPARATOR = 0x08000000;  // at a group end
inline constexpr uint32_t HEX_NO_LAST_SEPARATOR = 0x10000000;
inline constexpr uint32_t HEX_COLON_FIRST = 0x20000000;
// Each unit from its last byte to its first; without a separator the whole data from its last.
inline constexpr uint32_t HEX_REVERSE = 0x40000000;
inline constexpr uint32_t HEX_TERMINATE = 0x80000000;

// Characters MemToHexA/W may write for count bytes, the terminator included: a ':', then per byte
// two digits, a separator and a group blank.
constexpr int MemToHexSize(int count) {
  return 4 * (count > 0 ? count : 0) + 2;
}

// Writes count bytes as hex text into buf, which has no size argument: give it
// MemToHexSize(count) characters. A terminator follows only with HEX_TERMINATE. Result: the
// characters written, without the terminator.
int MemToHexA(const void* data, char* buf, int count, uint32_t flags);
int MemToHexW(const void* data, WCHAR* buf, int count, uint32_t flags);

// HexToMemA/W: the maximum number of bytes in the low 16 bits (and in bits 20-27 without
// HEXIN_FILL), and these flags.
inline constexpr uint32_t HEXIN_COLON = 0x10000;  // one ':' may stand between bytes
inline constexpr uint32_t HEXIN_DASH = 0x20000;   // one '-'
inline constexpr uint32_t HEXIN_DOT = 0x40000;    // one '.'
inline constexpr uint32_t HEXIN_COMMA = 0x80000;  // one ','
inline constexpr uint32_t HEXIN_STRINGS = 0x10000000;     // "text" gives its characters as bytes
inline constexpr uint32_t HEXIN_KEEP_COLON = 0x20000000;  // a leading ':' is not passed over
inline constexpr uint32_t HEXIN_FILL = 0x40000000;        // fill up to the maximum, see below
constexpr uint32_t HexFillByte(unsigned char b) {  // the fill byte of HEXIN_FILL
  return static_cast<uint32_t>(b) << 20;
}

// Reads hex text into buf: two hex digits a byte, a single digit before any other character a
// byte of its own, blanks and TABs between bytes. used (may be null) receives the characters read,
// the blanks after the last byte included. With HEXIN_FILL the bytes from the count read up to the
// maximum receive the fill byte. Result: the bytes read, without the fill.
int HexToMemA(void* buf, uint32_t maximumAndFlags, const char* text, int* used);
int HexToMemW(void* buf, uint32_t maximumAndFlags, const WCHAR* text, int* used);

// A byte pattern: values and masks, a mask bit 1 meaning the value bit is known. Hex digits give
// 4 known bits, '?' 4 wildcard bits; after '#' or ':' digits are binary ('0', '1', '?') up to the
// next blank or TAB, which ends a byte. An unfinished byte is stored right-aligned with its
// missing high bits known as 0. maximum holds at most 0x0FFFFFFF bytes; with HEXIN_STRINGS a
// double-quoted string gives its characters with mask 0xFF ('?' inside it: value 0, mask 0).
// used (may be null) receives the characters read. Result: the bytes stored.
int HexMaskToMemA(void* values, void* masks, uint32_t maximumAndFlags, const char* text,
                  int* used);
int HexMaskToMemW(void* values, void* masks, uint32_t maximumAndFlags, const WCHAR* text,
                  int* used);

// MemMaskToHexA/W flags: HexGroup, a separator after every byte (HexSeparator), HEX_COLON_FIRST,
// HEX_REVERSE (bytes from the last to the first), HEX_TERMINATE (one place of the size is kept for
// the terminator) and these.
inline constexpr uint32_t MASKHEX_COLON_BINARY = 0x1000000;  // ':' instead of '#' before binary
inline constexpr uint32_t MASKHEX_TRIM = 0x10000000;  // no separators and blanks after the last

// Writes the pattern into dst of size characters: a byte of mask 0xFF, 0xF0, 0x0F or 0 as two hex
// digits with '?' for a wildcard nibble, any other mask as '#' and eight binary digits with '?'
// for each wildcard bit. Writing stops before a byte whose text does not fit. Result: the
// characters written, without the terminator.
int MemMaskToHexA(char* dst, int size, const void* values, const void* masks, int count,
                  uint32_t flags);
int MemMaskToHexW(WCHAR* dst, int size, const void* values, const void* masks, int count,
                  uint32_t flags);

// HexDumpLineA/W flags.
constexpr uint32_t DumpGroup(int bytes) {  // bytes per group in the hex column (0: no groups)
  return static_cast<uint32_t>(bytes) & 0x3F;
}
inline constexpr uint32_t DUMP_REVERSE = 0x40;  // units from their last byte to their first
inline constexpr uint32_t DUMP_H = 0x80;        // 'h' after the hexadecimal address
constexpr uint32_t DumpAddressDigits(int n) {  // the address as n capital hex digits (0: none)
  return (static_cast<uint32_t>(n) & 0xF) << 8;
}
inline constexpr uint32_t DUMP_TAB = 0x1000;    // a TAB after the address
inline constexpr uint32_t DUMP_BLANK = 0x2000;  // a blank after the address
inline constexpr uint32_t DUMP_NO_TEXT = 0x4000;
inline constexpr uint32_t DUMP_TAB_FILL = 0x8000;  // the fill characters are TABs
constexpr uint32_t DumpFillBeforeHex(int n) {
  return (static_cast<uint32_t>(n) & 0xF) << 16;
}
constexpr uint32_t DumpFillBeforeText(int n) {
  return (static_cast<uint32_t>(n) & 0xF) << 20;
}
inline constexpr uint32_t DUMP_BYTE_BLANKS = 0x1000000;  // a blank after every unit
constexpr uint32_t DumpUnitSize(int bytes) {
  return HexUnitSize(bytes);
}
// The decimal address in parentheses; the decimal address itself is written with any of
// DUMP_TAB, DUMP_BLANK and DUMP_DECIMAL, in the digits of DumpDecimalDigits (0: as many as needed).
inline constexpr uint32_t DUMP_DECIMAL = 0x08000000;
constexpr uint32_t DumpDecimalDigits(int n) {
  return (static_cast<uint32_t>(n) & 0xF) << 28;
}

// Characters HexDumpLineA/W may write for a line width, the terminator included: up to 40 for
// the address part, 30 fill characters, five per byte for the hex and text columns.
constexpr int HexDumpLineSize(int width) {
  return 71 + 5 * (width > 0 ? width : 0);
}

// Writes one dump line of min(length, width) bytes into dst, which has no size argument: give it
// HexDumpLineSize(width) characters. A short line is padded, so its text column starts where a
// full line's does; the text column shows bytes below 32 as '.'. The line is terminated. Result:
// the characters written.
int HexDumpLineA(char* dst, uint64_t address, const void* data, int length, int width,
                 uint32_t flags);
int HexDumpLineW(WCHAR* dst, uint64_t address, const void* data, int length, int width,
                 uint32_t flags);
