// Fault injection for tests of callers' failure roads: makes the layer's writes to files fail
// as a full disk would. Only tests call it; it costs one atomic load per write otherwise.
#pragma once

#include <cstdint>

// After bytesBeforeFault more bytes have been written through the layer (WriteFile and the
// layer's streams), every write fails with errnoValue. A negative count switches it off.
void SetWriteFaultForTesting(int64_t bytesBeforeFault, int errnoValue);

// Fixes the layer's random source: while value is not negative, every four bytes drawn are its
// low 32 bits (little endian), so a test knows which names a caller will try first. A negative
// value gives the system's source back.
void SetRandomSourceForTesting(int64_t value);

// Calls recorder(context, size) before every WriteFile to a file, with the count asked for, so
// that a test can see how a caller blocks its writes (or act in the middle of them). Null
// switches it off.
using WriteRecorder = void (*)(void* context, uint32_t size);
void SetWriteRecorderForTesting(WriteRecorder recorder, void* context);
