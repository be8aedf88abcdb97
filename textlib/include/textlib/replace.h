// Replacing every occurrence of a search text by a replacement, into a second buffer or in place,
// exactly or with the ASCII letters folded, and replacing one character by another. Library
// callers rewrite lines and templates with them.
#pragma once

#include "platform/base/types.h"

// Sizes are capacities in characters including the terminator; a size below 1 writes nothing and
// gives 0. A result that does not fit is cut at size - 1 characters (the result is then size - 1).
// An empty search text replaces nothing: the result is a plain bounded copy.

// Source and destination must be different buffers. Result: the length written.
int StrReplaceA(char* dest, const char* src, const char* search, const char* replacement,
                int size);
int StrReplaceW(WCHAR* dest, const WCHAR* src, const WCHAR* search, const WCHAR* replacement,
                int size);
int StrReplaceNoCaseA(char* dest, const char* src, const char* search, const char* replacement,
                      int size);
int StrReplaceNoCaseW(WCHAR* dest, const WCHAR* src, const WCHAR* search,
                      const WCHAR* replacement, int size);

// The same within one buffer holding a terminated text; result: the new length. A longer
// replacement is built in a work buffer (on the heap unless it is small) and copied back.
int StrReplaceInPlaceA(char* buf, const char* search, const char* replacement, int size);
int StrReplaceInPlaceW(WCHAR* buf, const WCHAR* search, const WCHAR* replacement, int size);
int StrReplaceNoCaseInPlaceA(char* buf, const char* search, const char* replacement, int size);
int StrReplaceNoCaseInPlaceW(WCHAR* buf, const WCHAR* search, const WCHAR* replacement, int size);

// Copies at most size - 1 characters up to the terminator, each ch written as newCh, and
// terminates; result: the characters copied. The NoCase forms replace an ASCII letter in both
// cases ('a'-'z' with 'A'-'Z'); every other character is replaced exactly.
int StrReplaceCharCopyA(char* dest, const char* src, char ch, char newCh, int size);
int StrReplaceCharCopyW(WCHAR* dest, const WCHAR* src, WCHAR ch, WCHAR newCh, int size);
int StrReplaceCharCopyNoCaseA(char* dest, const char* src, char ch, char newCh, int size);
int StrReplaceCharCopyNoCaseW(WCHAR* dest, const WCHAR* src, WCHAR ch, WCHAR newCh, int size);
// The same in place over the whole string; result: the string's length.
int StrReplaceCharA(char* buf, char ch, char newCh);
int StrReplaceCharW(WCHAR* buf, WCHAR ch, WCHAR newCh);
int StrReplaceCharNoCaseA(char* buf, char ch, char newCh);
int StrReplaceCharNoCaseW(WCHAR* buf, WCHAR ch, WCHAR newCh);
