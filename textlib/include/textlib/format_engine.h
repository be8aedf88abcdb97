// The library's own printf engine: reads a format and an argument list and hands the produced
// chars to a caller's sink in pieces. Every formatting front-end (strings, files, the console,
// text lists) pairs it with a sink. The platform's printf is never used underneath.
//
// The format language is C's with additions: positional arguments "%@A" to "%@L" (argument 1
// to 12), the drop flag '~', binary 'b'/'B', grouped decimals 'D'/'U'/'F', hex dumps 'm'/'M',
// time stamps 'k'/'K', counted strings ("%+.*s"), control-char display and "..." truncation.
// Floating output uses the Windows-style texts ("1.#INF", three exponent digits).
// '%p' takes a 32-bit unsigned value (not a pointer) and prints it as eight hex digits.
// Pointer conversions ('s', 'S', 'n', 'm', 'M') take pointers; 'k'/'K' take a 32-bit unsigned
// time, or a 64-bit one with "ll", 'q' or "I64". Outside text must only ever be an argument,
// never a format: '%n' writes through its argument.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "platform/base/types.h"

// A sink takes count chars (possibly 0) and returns how many it took; the engine's result is
// the sum of those returns.
using FormatSink = int32_t (*)(void* context, const char* chars, int32_t count);
using FormatSinkW = int32_t (*)(void* context, const WCHAR* chars, int32_t count);

int32_t FormatToSinkV(void* context, FormatSink sink, const char* format, va_list args);
int32_t FormatToSink(void* context, FormatSink sink, const char* format, ...);

// The same engine on 16-bit format and output; 'c' and 's' take 16-bit data by default,
// 'C', 'S', 'h' and "hh" select 8-bit data.
int32_t FormatToSinkVW(void* context, FormatSinkW sink, const WCHAR* format, va_list args);
int32_t FormatToSinkW(void* context, FormatSinkW sink, const WCHAR* format, ...);
