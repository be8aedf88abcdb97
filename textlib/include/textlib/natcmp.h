// Natural comparison of names: digit runs compare by value, accented letters sort with their base
// letters, blank and '_' are equal, path separators sort first and '.' right after them. The
// directory listing and the folder picker sort their names with it.
#pragma once

#include "platform/base/types.h"

// The base letter of each byte 0x80-0xFF (index byte - 0x80): the accented letters of the DOS
// code page in 0x80-0xA5 and those of code page 1252 from 0xC0 up; other bytes map to themselves.
extern const unsigned char AccentFoldTable[128];

// Negative, 0 or positive as a sorts before, with or after b; only the sign is meaningful.
// Digit runs are read as C numbers (0x, 0d, 0o and 0b prefixes count) in 64 bits; equal values
// written differently (007 and 7, 0x10 and 16) then compare by the rests of the texts. A run
// whose value needs more than 64 bits is larger than every other number; two of them compare by
// their significant digits, the longer first.
int StrCmpNaturalA(const char* a, const char* b);
int StrCmpNaturalW(const WCHAR* a, const WCHAR* b);
// The same ignoring the case of letters (the multiplication and division signs, 0xD7 and 0xF7,
// are not letters and keep their case).
int StrCmpNaturalNoCaseA(const char* a, const char* b);
int StrCmpNaturalNoCaseW(const WCHAR* a, const WCHAR* b);
// Within n steps (a char, or a whole digit run, is one step); 0 after n steps and for n <= 0.
int StrCmpNaturalNA(const char* a, const char* b, int n);
int StrCmpNaturalNW(const WCHAR* a, const WCHAR* b, int n);
int StrCmpNaturalNoCaseNA(const char* a, const char* b, int n);
int StrCmpNaturalNoCaseNW(const WCHAR* a, const WCHAR* b, int n);
