// The tick clock: milliseconds of the machine's monotonic clock. Sleep and every finite time-out
// of the layer end at a deadline on this clock, so that tests can freeze and advance it
// (testing.h) and see the program's waits and polling loops run without real waiting.
#pragma once

#include "platform/base/base.h"

#define INFINITE 0xFFFFFFFFu

// Milliseconds since an arbitrary start; GetTickCount is its low 32 bits and wraps about every
// 49.7 days, so callers compare two counts by unsigned subtraction.
ULONGLONG GetTickCount64();
DWORD GetTickCount();

// Blocks the calling thread until the clock has advanced by ms; 0 gives up the rest of the time
// slice, INFINITE never returns.
void Sleep(DWORD ms);
