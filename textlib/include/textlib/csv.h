// One field of a line of comma-separated values with a caller's separator: read (a plain field
// up to the separator, or a double-quoted one with "" for a quote) and written (quoted only where
// needed). A line is read field by field with the rest of the line and written field after field.
#pragma once

#include "platform/base/types.h"

// Reads the field at the start of the first n characters of src into dest (at most size - 1
// characters and a terminator when size >= 1; dest may be null, then nothing is copied). A quoted
// field may hold the separator and line breaks; after its closing quote everything up to and
// including the next separator is passed over, and CR, LF and NUL stop that without being
// consumed. A plain field ends at the separator, CR, LF or NUL; a following separator is consumed.
// A field longer than dest is cut silently but read to its end. Result: the characters consumed,
// the separator included; fieldLength (may be null) receives the characters copied. n <= 0 gives
// 0 and an empty dest.
int CsvReadFieldA(const char* src, int* fieldLength, char* dest, int size, int n, char separator);
int CsvReadFieldW(const WCHAR* src, int* fieldLength, WCHAR* dest, int size, int n,
                  WCHAR separator);

// Writes the first length characters of src (the field ends earlier at a NUL; a negative length
// is an empty field) followed by the separator, and a terminator. A field holding the separator,
// a double quote, TAB, CR or LF, or beginning or ending with white space, is written in double
// quotes with each quote doubled; the 16-bit writer also quotes every field holding a unit above
// 255. Too small a destination cuts silently: a plain field's separator then takes the place of
// its last copied character, and a quoted field into a size of 3 or less is written as the
// separator alone. Result: the length written; a size of 1 or less gives 0 (size 1 an empty text).
int CsvWriteFieldA(const char* src, char* dest, int size, int length, char separator);
int CsvWriteFieldW(const WCHAR* src, WCHAR* dest, int size, int length, WCHAR separator);
