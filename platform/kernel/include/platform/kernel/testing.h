// Fault injection for tests of callers' failure roads: makes the layer's writes to files fail
// as a full disk would. Only tests call it; it costs one atomic load per write otherwise.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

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

// The tick clock for tests of waits (clock.h). Freezing stops it at ticks; advancing moves it
// on by ms, frozen or not; thawing lets it run on from where it stands, never backwards. Each
// change wakes the threads in Sleep or a finite wait, which then look at the clock again.
void FreezeClockForTesting(ULONGLONG ticks);
void AdvanceClockForTesting(ULONGLONG ms);
void ThawClockForTesting();
// The threads now blocked in Sleep or a finite wait (their deadlines are fixed); waits without
// a time-out are not counted.
int ClockWaitersForTesting();

// The version that GetVersionExA/W and KERNEL32's version resource report; a major version of
// 0 restores 6.1, build 7601.
void SetVersionForTesting(DWORD major, DWORD minor, DWORD build);

// Stands in for an optional library: a module of that base name with the exports given (name
// to function; copied), which LoadLibraryA and GetModuleHandleA then find, until RemoveModuleForTesting takes it away again (its handle is
// stale from then on). Returns the module's handle, NULL when the name is taken.
struct ModuleExport;
HMODULE RegisterModuleForTesting(LPCSTR name, const ModuleExport* exports, size_t count);
void RemoveModuleForTesting(HMODULE module);
