// Copying a text while changing the case of its letters under a flag word: upper case, lower case
// or capitalised words, optionally only where a text or a word is written in one case. The
// directory listing and the folder picker show names in a chosen case with it.
#pragma once

#include <platform/base/types.h>

// Flag bits of StrChangeCaseA / StrChangeCaseW. With neither CHGCASE_UPPER nor CHGCASE_LOWER the
// words are capitalised: the first letter of each word upper case, the others lower case.
inline constexpr int CHGCASE_UPPER = 0x0001;
inline constexpr int CHGCASE_LOWER = 0x0002;  // only when CHGCASE_UPPER is clear
// Afterwards the character after the last '.' noted during the conversion is made small.
inline constexpr int CHGCASE_SMALL_AFTER_DOT = 0x0200;
// For the per-word tests: words are the parts of a path (ended by '/' or '\\'), or runs of
// letters and digits (this one wins when both are set).
inline constexpr int CHGCASE_PATH_WORDS = 0x0400;
inline constexpr int CHGCASE_ALNUM_WORDS = 0x0800;
// With capitalising: the first letter of each word is left as it is.
inline constexpr int CHGCASE_KEEP_FIRST = 0x1000;
// The Latin-1 letters of code page 1252 take part (0xDF becomes 'S' where it would become a
// capital). The multiplication and division signs 0xD7 and 0xF7 are never letters.
inline constexpr int CHGCASE_LATIN1 = 0x2000;
// Convert only where there is no capital, no small letter, or only letters of one case: over the
// whole text, or word by word with CHGCASE_PATH_WORDS or CHGCASE_ALNUM_WORDS. Word by word, the
// one-case test remembers the kinds of letters seen so far, so once both have been seen no later
// word is converted.
inline constexpr int CHGCASE_IF_NO_UPPER = 0x4000;
inline constexpr int CHGCASE_IF_NO_LOWER = 0x8000;
inline constexpr int CHGCASE_IF_ONE_CASE = 0xC000;

// Writes the converted source with its terminator to dest, which needs the source's length plus
// one; dest may be the source itself. A text that fails the whole-text test is copied unchanged.
void StrChangeCaseA(char* dest, const char* src, int flags);
// The same on 16-bit text. Units above 255 are never letters and never change. With
// CHGCASE_LATIN1, '.' also counts as a word character, and as a small letter for the tests of
// CHGCASE_IF_NO_LOWER and CHGCASE_IF_ONE_CASE.
void StrChangeCaseW(WCHAR* dest, const WCHAR* src, int flags);
