// Bounded length, copy and append of terminated texts, and the single-character searches:
// forward and backward, bounded, with an escape character and with a character-class stop mask.
// Every subsystem copies into its fixed-size buffers and scans slices of lines with these.
#pragma once

#include "platform/base/types.h"

// Sizes are buffer capacities in characters including the terminator; n limits how many
// characters are looked at (a text need not be terminated within n). Every result counts
// characters.

// The text's length, but at most n; 0 when n <= 0.
int StrLenMaxA(const char* text, int n);
int StrLenMaxW(const WCHAR* text, int n);

// Copies at most size-1 characters and a terminator; returns the characters copied. Size <= 0
// writes nothing and gives 0.
int StrCopyA(char* dest, const char* src, int size);
int StrCopyW(WCHAR* dest, const WCHAR* src, int size);
// The same copying at most n characters of the source (a negative n copies none).
int StrCopyNA(char* dest, const char* src, int size, int n);
int StrCopyNW(WCHAR* dest, const WCHAR* src, int size, int n);

// Appends the text after the buffer's string, cut to fit the size with its terminator; returns
// the new length. A buffer with no terminator within size is left alone and size is returned;
// size <= 0 writes nothing and gives 0.
int StrAppendA(char* buf, const char* text, int size);
int StrAppendW(WCHAR* buf, const WCHAR* text, int size);
// The same appending at most n characters of the text.
int StrAppendNA(char* buf, const char* text, int size, int n);
int StrAppendNW(WCHAR* buf, const WCHAR* text, int size, int n);

// Removes tab, blank, CR and LF at both ends of the text in place; returns the new length.
int StrTrimInPlaceA(char* text);

// Index of the first occurrence of ch, else the index of the terminator.
int StrFindCharA(const char* text, char ch);
int StrFindCharW(const WCHAR* text, WCHAR ch);
// Index of the first occurrence or of the terminator among the first n characters, else n;
// 0 when n <= 0.
int StrFindCharNA(const char* text, char ch, int n);
int StrFindCharNW(const WCHAR* text, WCHAR ch, int n);
// Index just past the first occurrence, else the index of the terminator (also for ch 0).
int StrSkipPastCharA(const char* text, char ch);
int StrSkipPastCharW(const WCHAR* text, WCHAR ch);
// Index just past the first occurrence among the first n characters, else the index of the
// terminator when it lies among them, else n; 0 when n <= 0.
int StrSkipPastCharNA(const char* text, char ch, int n);
int StrSkipPastCharNW(const WCHAR* text, WCHAR ch, int n);
// The highest index below position that holds ch, -1 when none; zero bytes are ordinary.
int StrRevFindCharA(const char* text, char ch, int position);
int StrRevFindCharW(const WCHAR* text, WCHAR ch, int position);

// Escape searches: an escape character is consumed with the character after it, which is
// neither compared nor tested; an escape as the last of the n characters gives n, and a
// terminator ends the search also right after one. Result: the index of the first unescaped ch
// among the first n characters (the index just past it for SkipPast), the index of the
// terminator when that comes first, else n; 0 when n <= 0.
int StrFindCharEscNA(const char* text, char ch, int n, char escape);
int StrFindCharEscNW(const WCHAR* text, WCHAR ch, int n, WCHAR escape);
int StrSkipPastCharEscNA(const char* text, char ch, int n, char escape);
int StrSkipPastCharEscNW(const WCHAR* text, WCHAR ch, int n, WCHAR escape);

// Class searches. A stop mask M stops at a character whose class meets M ^ CC_NUL, so the
// terminator stops unless M holds CC_NUL. In the W forms a unit above 255 counts as a member of
// every class (it stops a walk in stop mode and continues one in span mode).
// Precondition of the unbounded forms: the mask does not hold CC_NUL (asserted in debug builds).

// Index of the first character that is ch or a stop character; the bounded form looks at the
// first n characters, else gives n (0 when n <= 0).
int StrFindCharStopClassA(DWORD stopMask, const char* text, char ch);
int StrFindCharStopClassW(DWORD stopMask, const WCHAR* text, WCHAR ch);
int StrFindCharStopClassNA(DWORD stopMask, const char* text, char ch, int n);
int StrFindCharStopClassNW(DWORD stopMask, const WCHAR* text, WCHAR ch, int n);
// Index of the first unescaped ch or unescaped stop character among the first n, else n.
int StrFindCharEscClassNA(DWORD stopMask, const char* text, char ch, int n, char escape);
int StrFindCharEscClassNW(DWORD stopMask, const WCHAR* text, WCHAR ch, int n, WCHAR escape);

// Span mode of the class walk, ORed with the character sought: the walk goes on while the
// class meets the mask (no toggle) and ends at the first character whose class does not.
inline constexpr int STRFIND_WHILE = 0x57000000;

// Class walk: charAndMode holds the character sought in its low byte (low 16 bits in the W forms)
// and the mode in its top byte. Walking from index 0, a character that ends the walk (stop mode:
// its class meets mask ^ CC_NUL; span mode: its class misses the mask) gives its own index;
// the character sought, once consumed, gives the index just past it. So in span mode the
// character is found only when it belongs to the mask's classes. The bounded forms give n when
// n characters were consumed (0 when n <= 0).
int StrFindCharClassA(DWORD mask, const char* text, int charAndMode);
int StrFindCharClassW(DWORD mask, const WCHAR* text, int charAndMode);
int StrFindCharClassNA(DWORD mask, const char* text, int charAndMode, int n);
int StrFindCharClassNW(DWORD mask, const WCHAR* text, int charAndMode, int n);
// The bounded class walk in which an escape character consumes itself and the next character.
int StrSkipPastCharEscClassNA(DWORD mask, const char* text, int charAndMode, int n, char escape);
int StrSkipPastCharEscClassNW(DWORD mask, const WCHAR* text, int charAndMode, int n, WCHAR escape);
