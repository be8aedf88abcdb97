// IPv4 and IPv6 addresses as text: dotted decimal, hexadecimal groups with "::" and an embedded
// dotted part, a prefix after '/' or a port after ':', optional brackets; parsers, a syntax check
// that classifies a text, and formatters into a caller's buffer or into rotating static buffers.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// 16 bytes: an IPv6 address group by group, high byte first (with IP_HOST_ORDER each group a
// little-endian word); an IPv4 address as ::ffff:a.b.c.d; all 0xFF for an invalid text. The
// formatters also take IPV4_TAG as the first 32-bit word with the four octets in bytes 4-7.
struct IpAddress16 {
  BYTE bytes[16];
};
inline constexpr DWORD IPV4_TAG = 0xD93B3BD9;

// Parser flags.
inline constexpr DWORD IP_SKIP_LEADING = 0x01;   // blanks and TABs in front
inline constexpr DWORD IP_SKIP_TRAILING = 0x02;  // blanks and TABs behind (they count as used)
inline constexpr DWORD IP_PREFIX = 0x04;         // '/' and a number behind the address
inline constexpr DWORD IP_HOST_ORDER = 0x08;     // the byte order described at each parser
inline constexpr DWORD IP_BRACKETS = 0x10;       // '[' in front and ']' behind
inline constexpr DWORD IP_NUMBER_AS_READ = 0x20;  // TextToIpV4: the number instead of a mask
inline constexpr DWORD IP_PORT = 0x40;           // the number follows ':' (a port) instead of '/'

// Formatter flags.
inline constexpr DWORD IPTEXT_BLANK_BEFORE = 0x01;
inline constexpr DWORD IPTEXT_BLANK_AFTER = 0x02;
inline constexpr DWORD IPTEXT_PREFIX = 0x04;    // '/' and a number that is not 0 (not with PORT)
inline constexpr DWORD IPTEXT_REVERSE = 0x08;   // IPv4 forms: the address bytes in reverse order
inline constexpr DWORD IPTEXT_BRACKETS = 0x10;  // brackets around an IPv6 address
inline constexpr DWORD IPTEXT_PORT = 0x20;      // ':' and a port that is not 0; brackets for IPv6

// Kind bits of IpTextKind; the low 16 bits give the characters examined.
inline constexpr DWORD IPKIND_V4 = 0x10000;
inline constexpr DWORD IPKIND_V6 = 0x20000;
inline constexpr DWORD IPKIND_PORT = 0x40000;
inline constexpr DWORD IPKIND_PREFIX = 0x80000;
inline constexpr DWORD IPKIND_BRACKET = 0x100000;
inline constexpr DWORD IPKIND_LENGTH = 0xFFFF;

// The capacity every formatter's buffer needs, terminator included.
inline constexpr int IPTEXT_SIZE = 64;

// Parsers of terminated texts; the result is the characters used. An octet is a decimal digit
// run (none counts as 0) of at most 255, a group a hexadecimal run of at most 0xFFFF; larger
// values, a missing '.', a second "::" or a wrong number of groups make the address invalid.
//
// IPv4: address receives the four octets in text order (reversed with IP_HOST_ORDER), all 0xFF
// when invalid. number receives, with IP_NUMBER_AS_READ or IP_PORT, the number behind as read,
// else a mask of host bits: all ones shifted left by the number, all ones when invalid or for 32
// or more, so "/8" gives 255.255.255.0; stored high byte first (little-endian with IP_HOST_ORDER).
int TextToIpV4A(const char* text, BYTE* address, DWORD* number, DWORD flags);
int TextToIpV4W(const WCHAR* text, BYTE* address, DWORD* number, DWORD flags);
// IPv4 or IPv6 (with IP_HOST_ORDER the groups of an IPv6 address are little-endian words).
// number receives the number read, but 0 when the address is invalid or, without IP_PORT, when
// it is above 128 for IPv6, or 32 or more for IPv4 and the mapped form.
int TextToIpA(const char* text, IpAddress16* address, int* number, DWORD flags);
int TextToIpW(const WCHAR* text, IpAddress16* address, int* number, DWORD flags);
// The same syntax without values (octets and groups of any length) and without a trailing letter
// or digit; a prefix, a port and brackets are recognised whatever the flags, the blanks of
// IP_SKIP_LEADING and IP_SKIP_TRAILING only with them. Result: kind bits and the length, or the
// position of the first character that breaks the syntax without kind bits (at most 0xFFFF).
DWORD IpTextKindA(const char* text, DWORD flags);
DWORD IpTextKindW(const WCHAR* text, DWORD flags);

// Formatters into a buffer of IPTEXT_SIZE characters; the result is the length written. The
// number is written as unsigned decimal when it is not 0: after ':' with IPTEXT_PORT (for IPv4
// its low 16 bits), else after '/' with IPTEXT_PREFIX.
int IpV4ToTextA(char* buf, const BYTE* address, DWORD number, DWORD flags);
int IpV4ToTextW(WCHAR* buf, const BYTE* address, DWORD number, DWORD flags);
// The number is the count of zero bits at the low end of the mask (read high byte first, or as
// a little-endian number with IPTEXT_REVERSE); 0 for a zero or null mask.
int IpV4MaskToTextA(char* buf, const BYTE* address, const BYTE* mask, DWORD flags);
int IpV4MaskToTextW(WCHAR* buf, const BYTE* address, const BYTE* mask, DWORD flags);
// An IPV4_TAG record or a mapped address is written dotted, any other as IPv6 groups in capital
// hexadecimal with "::" for the longest run of zero groups (the first of equal runs).
int IpToTextA(char* buf, const IpAddress16* address, DWORD number, DWORD flags);
int IpToTextW(WCHAR* buf, const IpAddress16* address, DWORD number, DWORD flags);

// The same into the next of eight static buffers per width: a text stays valid for the next
// seven calls of either Buf function of its width. Not for use by two threads at once.
const char* IpV4ToTextBufA(const BYTE* address, DWORD number, DWORD flags);
const WCHAR* IpV4ToTextBufW(const BYTE* address, DWORD number, DWORD flags);
const char* IpToTextBufA(const IpAddress16* address, DWORD number, DWORD flags);
const WCHAR* IpToTextBufW(const IpAddress16* address, DWORD number, DWORD flags);
