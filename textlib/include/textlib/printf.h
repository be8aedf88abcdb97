// Printf front-ends: the engine paired with sinks into a caller's buffer (unbounded, bounded
// and growing), into C stdio files in three encodings, and onto the console. Every function
// has a variadic and an argument-list ("V") form and a 16-bit twin ("W": 16-bit format, counts
// in 16-bit units). Results are the counts the sinks took.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/base/types.h"
#include "textlib/format_engine.h"

// StrPrintf has no bound: use it only for outputs whose size is known (markers and the like).
// Anything that formats outside text takes StrPrintfN or StrPrintfAlloc, with the outside text
// as an argument, never as the format.
int32_t StrPrintf(char* buffer, const char* format, ...);
int32_t StrPrintfV(char* buffer, const char* format, va_list args);
int32_t StrPrintfW(WCHAR* buffer, const WCHAR* format, ...);
int32_t StrPrintfVW(WCHAR* buffer, const WCHAR* format, va_list args);

// At most size - 1 chars and a terminator; a size of 0 or less writes nothing and gives 0.
int32_t StrPrintfN(char* buffer, int32_t size, const char* format, ...);
int32_t StrPrintfNV(char* buffer, int32_t size, const char* format, va_list args);
int32_t StrPrintfNW(WCHAR* buffer, int32_t size, const WCHAR* format, ...);
int32_t StrPrintfNVW(WCHAR* buffer, int32_t size, const WCHAR* format, va_list args);

// A growing text on the heap; a zeroed record is a valid empty one. The caller frees data
// with delete[] when done.
struct GrowBuffer {
  char* data;
  int32_t length;    // chars held
  int32_t capacity;  // chars that fit before the terminator
};
struct GrowBufferW {
  WCHAR* data;
  int32_t length;
  int32_t capacity;
};

// Appends to the record's text and terminates it; returns the chars this call appended, 0 when
// the first block cannot be allocated. A failed growth loses that piece of output.
int32_t StrPrintfAlloc(GrowBuffer* buffer, const char* format, ...);
int32_t StrPrintfAllocV(GrowBuffer* buffer, const char* format, va_list args);
int32_t StrPrintfAllocW(GrowBufferW* buffer, const WCHAR* format, ...);
int32_t StrPrintfAllocVW(GrowBufferW* buffer, const WCHAR* format, va_list args);

// Into an open C stdio stream (the context of the sinks is the FILE*).
// 8-bit text as it is; 16-bit text: units below 0x100 as bytes, others left out.
int32_t FilePrintf(FILE* file, const char* format, ...);
int32_t FilePrintfV(FILE* file, const char* format, va_list args);
int32_t FilePrintfW(FILE* file, const WCHAR* format, ...);
int32_t FilePrintfVW(FILE* file, const WCHAR* format, va_list args);
// UTF-8. The 8-bit form takes every byte as a Latin-1 char (0x80-0x9F become U+0080-U+009F,
// not the 1252 letters); the 16-bit form encodes UTF-16, also a surrogate pair that arrives
// split between two sink calls (that needs a stream that can also be read, "w+b").
int32_t FilePrintfUtf8(FILE* file, const char* format, ...);
int32_t FilePrintfUtf8V(FILE* file, const char* format, va_list args);
int32_t FilePrintfUtf8W(FILE* file, const WCHAR* format, ...);
int32_t FilePrintfUtf8VW(FILE* file, const WCHAR* format, va_list args);
// UTF-16 in the machine's byte order (each byte of 8-bit text becomes the unit of its value);
// results count 16-bit units.
int32_t FilePrintfUtf16(FILE* file, const char* format, ...);
int32_t FilePrintfUtf16V(FILE* file, const char* format, va_list args);
int32_t FilePrintfUtf16W(FILE* file, const WCHAR* format, ...);
int32_t FilePrintfUtf16VW(FILE* file, const WCHAR* format, va_list args);

int32_t FileBytesSink(void* file, const char* chars, int32_t count);
int32_t FileUtf8Sink(void* file, const char* chars, int32_t count);
int32_t FileUtf16Sink(void* file, const char* chars, int32_t count);
int32_t FileBytesSinkW(void* file, const WCHAR* chars, int32_t count);
int32_t FileUtf8SinkW(void* file, const WCHAR* chars, int32_t count);
int32_t FileUtf16SinkW(void* file, const WCHAR* chars, int32_t count);

// Onto the process's standard output (ConsolePrintf) or standard error (ConsoleErrorPrintf)
// through the layer's console handles, which carry 1252 text to the terminal or pipe as UTF-8.
// Results count the bytes (16-bit units) taken. The 16-bit forms pass their text on as 1252:
// a character without a 1252 form shows as '?'.
int32_t ConsolePrintf(const char* format, ...);
int32_t ConsolePrintfV(const char* format, va_list args);
int32_t ConsolePrintfW(const WCHAR* format, ...);
int32_t ConsolePrintfVW(const WCHAR* format, va_list args);
int32_t ConsoleErrorPrintf(const char* format, ...);
int32_t ConsoleErrorPrintfV(const char* format, va_list args);
int32_t ConsoleErrorPrintfW(const WCHAR* format, ...);
int32_t ConsoleErrorPrintfVW(const WCHAR* format, va_list args);

// The console sinks; their context is not used.
int32_t ConsoleSink(void* unused, const char* chars, int32_t count);
int32_t ConsoleSinkW(void* unused, const WCHAR* chars, int32_t count);
int32_t ConsoleErrorSink(void* unused, const char* chars, int32_t count);
int32_t ConsoleErrorSinkW(void* unused, const WCHAR* chars, int32_t count);
