// Display columns under TAB expansion (padding runs, the column after a text, the index of a
// column) in 8-bit, 16-bit, UTF-8 and UTF-16 forms, copies without surrounding white space,
// prepending and splicing within a buffer. The engine builds indentation with StrPadToColumnA.
#pragma once

#include "platform/base/types.h"

// Columns count from 0; a TAB moves to the next multiple of the tab width w, every other
// character (in the UTF forms: every sequence) one column. A tab width of 0 or less makes a TAB
// one column wide.

// Writes the shortest run of TABs and blanks from column col to target, terminated; with w <= 0
// blanks only. Result: the characters written (0 when target <= col).
int StrPadToColumnA(char* buf, int col, int target, int w);
int StrPadToColumnW(WCHAR* buf, int col, int target, int w);

// The column after the whole text (or its first n elements) from the start column.
int StrColumnAfterA(const char* text, int w, int col);
int StrColumnAfterW(const WCHAR* text, int w, int col);
int Utf8ColumnAfter(const char* text, int w, int col);
int Utf16ColumnAfter(const WCHAR* text, int w, int col);
int StrColumnAfterNA(int n, const char* text, int w, int col);
int StrColumnAfterNW(int n, const WCHAR* text, int w, int col);
int Utf8ColumnAfterN(int n, const char* text, int w, int col);
int Utf16ColumnAfterN(int n, const WCHAR* text, int w, int col);

// The element index of the first character that moves the column beyond target, else the index
// of the terminator (or n).
int StrIndexOfColumnA(int target, const char* text, int w, int col);
int StrIndexOfColumnW(int target, const WCHAR* text, int w, int col);
int Utf8IndexOfColumn(int target, const char* text, int w, int col);
int Utf16IndexOfColumn(int target, const WCHAR* text, int w, int col);
int StrIndexOfColumnNA(int target, int n, const char* text, int w, int col);
int StrIndexOfColumnNW(int target, int n, const WCHAR* text, int w, int col);
int Utf8IndexOfColumnN(int target, int n, const char* text, int w, int col);
int Utf16IndexOfColumnN(int target, int n, const WCHAR* text, int w, int col);

// Copies without leading and trailing TAB, CR, LF and blank (16-bit units above 255 are never
// white space); the destination may be the source. The Size forms take at most size - 1
// characters after the leading white space, then drop the trailing white space of that piece;
// a size of 0 or less writes nothing. Result: the length copied.
int StrCopyTrimW(WCHAR* dest, const WCHAR* src);
int StrCopyTrimSizeA(char* dest, const char* src, int size);
int StrCopyTrimSizeW(WCHAR* dest, const WCHAR* src, int size);

// Puts text in front of the string in buf. StrPrependA checks no room and returns the new
// length plus one; the Size forms cut the result to size - 1 characters and return its length.
int StrPrependA(char* buf, const char* text);
int StrPrependW(WCHAR* buf, const WCHAR* text);
int StrPrependSizeA(char* buf, const char* text, int size);
int StrPrependSizeW(WCHAR* buf, const WCHAR* text, int size);

// Replaces count characters at start of the string in buf (of size characters) by at most
// insertLen characters of insert, cutting the result to size - 1; the N forms also take at most
// limit characters of the string. Result: the new length.
int StrSpliceA(char* buf, int start, int count, const char* insert, int size, int insertLen);
int StrSpliceW(WCHAR* buf, int start, int count, const WCHAR* insert, int size, int insertLen);
int StrSpliceNA(char* buf, int start, int count, int limit, const char* insert, int size,
                int insertLen);
int StrSpliceNW(WCHAR* buf, int start, int count, int limit, const WCHAR* insert, int size,
                int insertLen);
