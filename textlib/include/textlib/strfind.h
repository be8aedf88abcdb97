// Substring search (exact or folding the ASCII letters; the substring terminated or counted; the
// text searched to its terminator or within its first n characters) and the key search that
// finds "key = value" and returns where the value starts. Used by the formatter and the library.
#pragma once

#include "platform/base/types.h"

// Every search returns the index of the first character of the first match, or -1. The searched
// text's terminator ends every search; the N forms also keep the whole match within the first n
// characters and read nothing at or beyond n. A counted substring (pointer and length) need not
// be terminated; a length <= 0 counts as the empty substring. The NoCase forms take 'a'-'z' as
// equal to 'A'-'Z' and compare every other character exactly.

// The empty substring gives 0.
int StrFindA(const char* text, const char* sub);
int StrFindW(const WCHAR* text, const WCHAR* sub);
int StrFindNoCaseA(const char* text, const char* sub);
int StrFindNoCaseW(const WCHAR* text, const WCHAR* sub);
// The empty substring gives 0, or -1 for an empty text.
int StrFindCountedA(const char* text, const char* sub, int subLength);
int StrFindCountedW(const WCHAR* text, const WCHAR* sub, int subLength);
int StrFindCountedNoCaseA(const char* text, const char* sub, int subLength);
int StrFindCountedNoCaseW(const WCHAR* text, const WCHAR* sub, int subLength);
// The empty substring gives 0 when n >= 1, else -1.
int StrFindNA(const char* text, const char* sub, int n);
int StrFindNW(const WCHAR* text, const WCHAR* sub, int n);
int StrFindNoCaseNA(const char* text, const char* sub, int n);
int StrFindNoCaseNW(const WCHAR* text, const WCHAR* sub, int n);
int StrFindCountedNA(const char* text, const char* sub, int n, int subLength);
int StrFindCountedNW(const WCHAR* text, const WCHAR* sub, int n, int subLength);
int StrFindCountedNoCaseNA(const char* text, const char* sub, int n, int subLength);
int StrFindCountedNoCaseNW(const WCHAR* text, const WCHAR* sub, int n, int subLength);

// Flags of the key search.
inline constexpr DWORD FINDKEY_WHITE = 1;   // CR and LF may also stand before the separator
inline constexpr DWORD FINDKEY_QUOTED = 2;  // a key between double quotes: pass the closing one
inline constexpr DWORD FINDKEY_WORD = 4;    // a key right after an identifier character is no key

// Key search: finds the counted key followed by optional tabs and blanks (and CR and LF with
// FINDKEY_WHITE) and the separator, and returns the index just past the separator, where the
// value begins; -1 when there is none. An occurrence that does not qualify is passed over and the
// search goes on behind it, so occurrences overlapping it are not examined. FINDKEY_WORD drops an
// occurrence after a character of CC_IDENT, CC_HIGH or the Latin-1 letters (in the W forms also
// after any unit above 255). The terminator is never taken for the separator. A key length <= 0
// gives 0 when the text is not empty (the N forms: when n >= 1), else -1.
int StrFindKeyA(const char* text, DWORD flags, const char* key, char separator, int keyLength);
int StrFindKeyW(const WCHAR* text, DWORD flags, const WCHAR* key, WCHAR separator, int keyLength);
int StrFindKeyNoCaseA(const char* text, DWORD flags, const char* key, char separator,
                      int keyLength);
int StrFindKeyNoCaseW(const WCHAR* text, DWORD flags, const WCHAR* key, WCHAR separator,
                      int keyLength);
// The same within the first n characters: blanks that run up to n end the search with -1.
int StrFindKeyNA(const char* text, DWORD flags, const char* key, char separator, int n,
                 int keyLength);
int StrFindKeyNW(const WCHAR* text, DWORD flags, const WCHAR* key, WCHAR separator, int n,
                 int keyLength);
int StrFindKeyNoCaseNA(const char* text, DWORD flags, const char* key, char separator, int n,
                       int keyLength);
int StrFindKeyNoCaseNW(const WCHAR* text, DWORD flags, const WCHAR* key, WCHAR separator, int n,
                       int keyLength);
