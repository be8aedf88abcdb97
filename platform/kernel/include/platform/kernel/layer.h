// Services of the kernel area for the layer's other areas (the window manager, the common
// controls, the dialog manager); the program above the layer does not call these.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/base/base.h"

// --- Thread-exit hooks ---------------------------------------------------------------------
// Runs on every ending thread that the layer has seen (one that asked its thread id, directly or
// through another area), with that thread's id: for CreateThread's threads after the routine
// returned and before the handle is signalled, for other threads while their thread-local
// objects are destroyed, so a hook keeps its per-thread state in tables keyed by the id. The
// window manager destroys a thread's windows through it. Hooks are added once and never removed.
using ThreadExitHook = void (*)(DWORD threadId);
void AddThreadExitHook(ThreadExitHook hook);

// --- Waiting for a deadline on the tick clock ----------------------------------------------
// For waits the program asks for (its time-outs, the window manager's timers). The layer's own
// safety bounds (how long it waits for a display or a dead thread) run on real time instead,
// so a test that freezes the clock cannot stall them. A deadline is a value of GetTickCount64;
// kNoClockDeadline never comes.
constexpr ULONGLONG kNoClockDeadline = ~0ull;

// The clock now plus ms, or kNoClockDeadline for INFINITE.
ULONGLONG ClockDeadlineAfter(DWORD ms);

// With lock held on the mutex that guards the caller's state, waits on cv until ready() is true
// (checked first, and after every wake-up, always under the lock) or the clock reaches the
// deadline; notifies of cv by the caller and freezing, advancing or thawing the test clock wake
// it. Returns ready()'s last answer. A finite wait counts in ClockWaitersForTesting. The caller
// must not hold another lock that a freeze, advance or thaw could be waiting for.
bool WaitForClockDeadline(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          ULONGLONG deadline, bool (*ready)(void* context), void* context);

template <typename Ready>
bool WaitForClockDeadline(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          ULONGLONG deadline, Ready ready) {
  return WaitForClockDeadline(
      lock, cv, deadline, [](void* c) { return static_cast<bool>((*static_cast<Ready*>(c))()); },
      &ready);
}

// --- Waiting for kernel objects and a condition of the caller ------------------------------
// The window manager's wait that also serves messages. With lock held on the mutex that guards
// the caller's state, waits on cv until one of the waitable handles (threads, semaphores) is
// signalled, ready() is true (both looked at under the lock, the handles first and in order), or
// the clock reaches the deadline. A signalled handle is taken as WaitForSingleObject takes it
// (a semaphore count). Returns WAIT_OBJECT_0 + i for handle i, WAIT_OBJECT_0 + count for ready(),
// WAIT_TIMEOUT, or WAIT_FAILED with ERROR_INVALID_HANDLE for a value that is no waitable handle.
// Signalling a handle notifies cv with the caller's mutex taken: nobody may signal one of the
// handles (ReleaseSemaphore, a thread's end) while holding that mutex.
DWORD WaitForObjectsOrCondition(DWORD count, const HANDLE* handles, ULONGLONG deadline,
                                std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                bool (*ready)(void* context), void* context);

template <typename Ready>
DWORD WaitForObjectsOrCondition(DWORD count, const HANDLE* handles, ULONGLONG deadline,
                                std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                Ready ready) {
  return WaitForObjectsOrCondition(
      count, handles, deadline, lock, cv,
      [](void* c) { return static_cast<bool>((*static_cast<Ready*>(c))()); }, &ready);
}

// --- The layer's modules -------------------------------------------------------------------
struct ModuleExport {
  LPCSTR name;
  FARPROC address;
};

// A resource of a module: type and name are integer ids (MAKEINTRESOURCE) or strings; the data
// stays where it is and must live as long as the module.
struct ModuleResource {
  LPCSTR type;
  LPCSTR name;
  const void* data;
  DWORD size;
};

// Registers a module of the layer (a base name such as "COMCTL32") with its exports (copied),
// or returns the one of that name already registered with the exports added. LoadLibraryA and
// GetModuleHandleA find it.
HMODULE RegisterLayerModule(LPCSTR name, const ModuleExport* exports, size_t count);

// Adds resources to a module's table (NULL: the program's own module). FALSE with
// ERROR_INVALID_HANDLE for a value that is no module.
BOOL AddModuleResources(HMODULE module, const ModuleResource* resources, size_t count);
