// Critical sections: a recursive lock whose documented members any thread may read. The owner
// takes the section's mutex once and counts its recursion; a Leave by another thread, or on a
// free section, is ignored so that it can never break the owner's lock.
#include "platform/kernel/sync.h"

#include "platform/kernel/threads.h"

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->DebugInfo = nullptr;
  section->LockCount.store(-1);
  section->RecursionCount.store(0);
  section->OwningThread.Set(0);
  section->SpinCount = 0;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  const DWORD self = GetCurrentThreadId();
  if (static_cast<ULONG_PTR>(section->OwningThread) == self) {
    section->RecursionCount.fetch_add(1);
    return;
  }
  section->LockCount.fetch_add(1);
  section->LockSemaphore.lock();
  section->OwningThread.Set(self);
  section->RecursionCount.store(1);
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (static_cast<ULONG_PTR>(section->OwningThread) != GetCurrentThreadId()) return;
  if (section->RecursionCount.fetch_sub(1) > 1) return;
  section->OwningThread.Set(0);
  section->LockCount.fetch_sub(1);
  section->LockSemaphore.unlock();
}

// The section holds nothing that needs freeing.
void DeleteCriticalSection(LPCRITICAL_SECTION) {}
