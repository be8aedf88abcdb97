// Character classes of code page 1252 text (CharClassTable and the CC_* masks), the class spans,
// the reverse search by a character list, and 256-bit character sets (CharSet) with their spans.
// Every scanner of the library and of the formatting engine decides what a character is here.
#pragma once

#include "platform/base/types.h"

// One bit per class; a byte may carry several, and every byte value carries at least one.
inline constexpr DWORD CC_DIGIT = 0x1;                // '0'-'9'
inline constexpr DWORD CC_UPPER = 0x2;                // 'A'-'Z'
inline constexpr DWORD CC_LOWER = 0x4;                // 'a'-'z'
inline constexpr DWORD CC_UNDERSCORE = 0x8;           // '_'
inline constexpr DWORD CC_HIGH = 0x10;                // 0x80-0xBF, 0xDE, 0xFE, 0xFF
inline constexpr DWORD CC_TAB = 0x20;                 // tab
inline constexpr DWORD CC_NEWLINE = 0x40;             // LF and CR
inline constexpr DWORD CC_SPACE = 0x80;               // blank
inline constexpr DWORD CC_DQUOTE = 0x100;             // '"'
inline constexpr DWORD CC_DOT = 0x200;                // '.'
inline constexpr DWORD CC_SQUOTE = 0x400;             // '\''
inline constexpr DWORD CC_DOLLAR = 0x800;             // '$'
inline constexpr DWORD CC_COMMA = 0x1000;             // ','
inline constexpr DWORD CC_SEMICOLON = 0x2000;         // ';'
inline constexpr DWORD CC_AT = 0x4000;                // '@'
inline constexpr DWORD CC_AMPERSAND = 0x8000;         // '&'
inline constexpr DWORD CC_BINDIGIT = 0x10000;         // '0', '1'
inline constexpr DWORD CC_OCTDIGIT = 0x20000;         // '0'-'7'
inline constexpr DWORD CC_HEXLETTER = 0x40000;        // 'A'-'F', 'a'-'f'
inline constexpr DWORD CC_HASH = 0x80000;             // '#'
inline constexpr DWORD CC_BACKSLASH = 0x100000;       // '\\'
inline constexpr DWORD CC_SLASH = 0x200000;           // '/'
inline constexpr DWORD CC_COLON = 0x400000;           // ':'
inline constexpr DWORD CC_STAR = 0x800000;            // '*'
inline constexpr DWORD CC_QUESTION = 0x1000000;       // '?'
inline constexpr DWORD CC_MINUS = 0x2000000;          // '-'
inline constexpr DWORD CC_PLUS = 0x4000000;           // '+'
inline constexpr DWORD CC_PERCENT = 0x8000000;        // '%'
inline constexpr DWORD CC_UPPER_LATIN1 = 0x10000000;  // 0xC0-0xDD (0xD7 too)
inline constexpr DWORD CC_LOWER_LATIN1 = 0x20000000;  // 0xDF-0xFD (0xF7 too)
inline constexpr DWORD CC_OTHER = 0x40000000;  // other controls, DEL, ! ( ) < = > [ ] ^ ` { } | ~
inline constexpr DWORD CC_NUL = 0x80000000;    // the zero byte only

// Masks in common use.
inline constexpr DWORD CC_BLANK = 0xA0;               // tab and blank
inline constexpr DWORD CC_WHITE = 0xE0;               // tab, LF, CR and blank
inline constexpr DWORD CC_ALNUM = 0x7;                // ASCII letters and digits
inline constexpr DWORD CC_IDENT = 0xF;                // ASCII letters, digits and '_'
inline constexpr DWORD CC_IDENT_LATIN1 = 0x3000000F;  // the same and the Latin-1 letters
inline constexpr DWORD CC_HEXDIGIT = 0x40001;         // hexadecimal digits
inline constexpr DWORD CC_PATHSEP = 0x300000;         // backslash and '/'

// The classes of each byte value, indexed by the unsigned byte.
extern const DWORD CharClassTable[256];

// The classes that character ch (only its low byte counts) shares with the mask; nonzero when
// it belongs to one of them.
inline DWORD CharClassTest(int ch, DWORD mask) {
  return CharClassTable[ch & 0xFF] & mask;
}

// Class spans. A character continues a span when its class shares a bit with the mask; the NOT
// spans continue while the class shares no bit with mask ^ CC_NUL. So the terminator ends every
// forward span unless the mask holds CC_NUL. In 16-bit text a unit above 255 has the class
// CC_OTHER only.
// Precondition of the unbounded forms: with CC_NUL in the mask they run over zero bytes, so a
// character that ends the span must follow in the text (debug builds assert that one exists at
// all); callers that cross zero bytes use the bounded forms.
int StrSpanClassA(const char* text, DWORD mask);
int StrSpanClassW(const WCHAR* text, DWORD mask);
int StrSpanNotClassA(const char* text, DWORD mask);
int StrSpanNotClassW(const WCHAR* text, DWORD mask);
// Bounded forms: look at no more than n characters; 0 when n <= 0.
int StrSpanClassNA(const char* text, DWORD mask, int n);
int StrSpanClassNW(const WCHAR* text, DWORD mask, int n);
int StrSpanNotClassNA(const char* text, DWORD mask, int n);
int StrSpanNotClassNW(const WCHAR* text, DWORD mask, int n);
// Backward spans over at most n characters before end (which points just past the last one);
// the plain test without a toggle, so a zero byte is a non-member unless the mask holds CC_NUL.
int StrSpanClassBackNA(const char* end, DWORD mask, int n);
int StrSpanClassBackNW(const WCHAR* end, DWORD mask, int n);
int StrSpanNotClassBackNA(const char* end, DWORD mask, int n);
int StrSpanNotClassBackNW(const WCHAR* end, DWORD mask, int n);

// Reverse search by a character list (a terminated text whose characters form the set) over the
// first length characters of text, or up to its terminator when length is -1; a length below -1
// searches nothing. Result: the index of the last (non-)member, -1 when there is none. The
// OrZero forms look only at indexes length-1 down to 1 and give 0 when nothing is found. In the
// W forms a unit above 255 is a member exactly when the list holds that unit.
int StrRevFindCharsA(const char* text, const char* list, int length);
int StrRevFindCharsW(const WCHAR* text, const WCHAR* list, int length);
int StrRevFindNotCharsA(const char* text, const char* list, int length);
int StrRevFindNotCharsW(const WCHAR* text, const WCHAR* list, int length);
int StrRevFindCharsOrZeroA(const char* text, const char* list, int length);
int StrRevFindCharsOrZeroW(const WCHAR* text, const WCHAR* list, int length);
int StrRevFindNotCharsOrZeroA(const char* text, const char* list, int length);
int StrRevFindNotCharsOrZeroW(const WCHAR* text, const WCHAR* list, int length);

// A set of byte values: byte c is a member when bit (c & 31) of bits[c >> 5] is set. In 16-bit
// text a unit above 255 is looked up as member 255.
struct CharSet {
  DWORD bits[8];
};

// The set of the characters of a terminated list, for constant sets; a zero byte cannot be
// listed (set bits[0] |= 1 by hand for that).
constexpr CharSet CharSetFromList(const char* list) {
  CharSet set{};
  for (; *list != 0; ++list) {
    const unsigned c = static_cast<unsigned char>(*list);
    set.bits[c >> 5] |= 1u << (c & 31);
  }
  return set;
}

// Nonzero when the low byte of ch is a member.
inline DWORD CharSetTest(int ch, const CharSet* set) {
  return set->bits[(ch & 0xFF) >> 5] & (1u << (ch & 31));
}

// Flags of CharSetBuildA/W.
inline constexpr DWORD CHARSET_KEEP = 1;    // keep the members already in the set
inline constexpr DWORD CHARSET_REMOVE = 2;  // remove the listed characters instead of adding them

// Fills the set from the characters of a terminated list (cleared first unless CHARSET_KEEP).
// The W form enters every unit above 255 as member 255.
void CharSetBuildA(CharSet* set, const char* list, DWORD flags);
void CharSetBuildW(CharSet* set, const WCHAR* list, DWORD flags);

// Number of leading members (non-members); the terminator always stops, whatever the set holds.
int CharSetSpanA(const char* text, const CharSet* set);
int CharSetSpanW(const WCHAR* text, const CharSet* set);
int CharSetSpanNotA(const char* text, const CharSet* set);
int CharSetSpanNotW(const WCHAR* text, const CharSet* set);
// The same over at most n characters; 0 when n <= 0.
int CharSetSpanNA(const char* text, const CharSet* set, int n);
int CharSetSpanNW(const WCHAR* text, const CharSet* set, int n);
int CharSetSpanNotNA(const char* text, const CharSet* set, int n);
int CharSetSpanNotNW(const WCHAR* text, const CharSet* set, int n);

// Index just after the first member; the index of the terminator when no member comes first.
int CharSetSkipPastA(const char* text, const CharSet* set);
int CharSetSkipPastW(const WCHAR* text, const CharSet* set);
// The same among the first n characters, else n; 0 when n <= 0.
int CharSetSkipPastNA(const char* text, const CharSet* set, int n);
int CharSetSkipPastNW(const WCHAR* text, const CharSet* set, int n);

// Index of the first member; the terminator is an ordinary character here, so a zero byte stops
// the search only when member 0 is set.
// Precondition: a member occurs in the text (debug builds assert that the set is not empty);
// callers that cannot be sure use the bounded form.
int CharSetFindA(const char* text, const CharSet* set);
int CharSetFindW(const WCHAR* text, const CharSet* set);
// Index of the first member among the first n characters, else n; 0 when n <= 0.
int CharSetFindNA(const char* text, const CharSet* set, int n);
int CharSetFindNW(const WCHAR* text, const CharSet* set, int n);

// Number of members (non-members) immediately before end, walking backward, at most n; zero
// bytes are ordinary bytes; 0 when n <= 0.
int CharSetSpanBackNA(const char* end, const CharSet* set, int n);
int CharSetSpanBackNW(const WCHAR* end, const CharSet* set, int n);
int CharSetSpanNotBackNA(const char* end, const CharSet* set, int n);
int CharSetSpanNotBackNW(const WCHAR* end, const CharSet* set, int n);
