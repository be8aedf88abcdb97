// UTF-8 and UTF-16 coding: single code points forward and backward, sequence lengths, and whole
// texts converted between Latin-1, UTF-8 and UTF-16 into bounded buffers. Used by the editor, the
// window utilities, the column functions, the HTML text conversion and the literal unescaping.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Single characters. The result is the number of elements (bytes or 16-bit units) used or written.
// Overlong forms, surrogate values and values above 0x10FFFF are decoded as they stand; a lead
// whose continuation bytes are missing yields the lead byte alone (1 byte).
int Utf8Decode(const char* p, uint32_t* cp);
// Decodes the character that ends just before p, never looking before start. Returns 0 (and a code
// point of 0) when p is at start.
int Utf8DecodeBack(const char* p, uint32_t* cp, const char* start);
int Utf8SeqLen(const char* p);
// The same as Utf8SeqLen looking at no more than n bytes; 0 when n <= 0.
int Utf8SeqLenN(const char* p, int n);
int Utf8EncodedLen(uint32_t cp);
// Writes exactly the returned number of bytes (1-4), no terminator.
int Utf8Encode(char* dst, uint32_t cp);

int Utf16Decode(const WCHAR* p, uint32_t* cp);
// Decodes the character that ends just before p, never looking before start. A low surrogate is
// combined with the unit before it only when that unit is a high surrogate. 0 when p is at start.
int Utf16DecodeBack(const WCHAR* p, uint32_t* cp, const WCHAR* start);
int Utf16SeqLen(const WCHAR* p);
int Utf16SeqLenN(const WCHAR* p, int n);
int Utf16EncodedLen(uint32_t cp);
// Writes exactly the returned number of units (1-2), no terminator.
int Utf16Encode(WCHAR* dst, uint32_t cp);

// Conversions: destination, source, destination size in destination elements, [count out],
// [source length in source elements]. The result is the number of elements written before the
// terminator. A destination of size 1 or more is always terminated; a size of 0 or less is not
// touched. A code point of 0 ends every conversion. The count out (may be null) receives the number
// of source characters converted, a surrogate pair counting once.
// To UTF-8 a character is written only while fewer than size - 4 bytes are written, so the longest
// sequence always fits; code points above 0xFF become 0xFF in Latin-1.
int Latin1ToUtf8(char* dst, const char* src, int size, int srcLen);
int Utf16ToUtf8(char* dst, const WCHAR* src, int size, int srcLen);
int Latin1ToUtf8Count(char* dst, const char* src, int size, int* count, int srcLen);
int Utf16ToUtf8Count(char* dst, const WCHAR* src, int size, int* count, int srcLen);
int Latin1ToUtf8Sz(char* dst, const char* src, int size);
int Utf16ToUtf8Sz(char* dst, const WCHAR* src, int size);
int Latin1ToUtf8SzCount(char* dst, const char* src, int size, int* count);
int Utf16ToUtf8SzCount(char* dst, const WCHAR* src, int size, int* count);
int Utf8ToLatin1(char* dst, const char* src, int size, int srcLen);
int Utf8ToUtf16(WCHAR* dst, const char* src, int size, int srcLen);
int Utf8ToLatin1Sz(char* dst, const char* src, int size);
int Utf8ToUtf16Sz(WCHAR* dst, const char* src, int size);
int Utf16ToLatin1(char* dst, const WCHAR* src, int size, int srcLen);
int Latin1ToUtf16(WCHAR* dst, const char* src, int size, int srcLen);
