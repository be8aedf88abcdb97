// Threads, waits and semaphores. The desktop half runs its workers (auto-complete, folder tree,
// breadcrumb bar, folder lister, progress dialog, live preview) through these; the framework's
// thread starter and CSemaphore are built on them.
#pragma once

#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"

// Creation flags. Any other flag, CREATE_SUSPENDED too, is not offered.
#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u

#define STILL_ACTIVE 259u

// Results of WaitForSingleObject.
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// Starts routine(parameter) on a new thread. flags: 0 or STACK_SIZE_PARAM_IS_A_RESERVATION
// (ERROR_NOT_SUPPORTED otherwise); a null routine is ERROR_INVALID_PARAMETER. The stack size is
// a minimum: every thread gets at least 8 MiB, because the sizes callers pass are commit hints
// that would overflow as hard limits. The new thread starts with last error 0. The handle is
// signalled once the routine has returned and the layer's thread-exit hooks have run, and stays
// so; closing it never affects the thread. *threadId (may be null) gets GetCurrentThreadId of
// the new thread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize,
                    LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags,
                    LPDWORD threadId);

// STILL_ACTIVE while the thread runs, then the routine's result.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Non-zero and unique among live threads, on every thread (the main thread and threads started
// by other means too); CreateThread reports the same value.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Waits for a thread to end or takes one count of a semaphore. timeout 0 polls, INFINITE never
// times out, any other value ends at the clock's deadline (clock.h). WAIT_OBJECT_0, WAIT_TIMEOUT,
// or WAIT_FAILED with ERROR_INVALID_HANDLE for a null, closed, stale or other kind of handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeout);

// An unnamed semaphore (a name is ERROR_NOT_SUPPORTED): 0 <= initial <= maximum and
// maximum >= 1, else ERROR_INVALID_PARAMETER.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount,
                        LPCSTR name);

// Adds count (>= 1) to the semaphore; *previousCount (may be null) gets the count before. A
// release that would pass the maximum fails with ERROR_TOO_MANY_POSTS and changes nothing.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LPLONG previousCount);
