// Critical sections: a recursive lock whose documented members any thread may read. The owner
// takes the section's mutex once and counts its recursion; a Leave by another thread, or on a
// free section, is ignored so that it can never break the owner's lock. The mutex orders the
// protected data; the members are only reports, so they are read and written relaxed.
#include "platform/kernel/sync.h"

#include "platform/kernel/threads.h"

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->DebugInfo = nullptr;
  section->LockCount.store(-1);
  section->RecursionCount.store(0);
  section->OwningThread.Set(0);
  section->SpinCount = 0;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  const DWORD self = GetCurrentThreadId();
  // Only this thread ever stores its own id, so a relaxed look tells whether it owns the section.
  if (section->OwningThread.Load(kRelaxed) == self) {
    section->RecursionCount.fetch_add(1, kRelaxed);
    return;
  }
  section->LockCount.fetch_add(1, kRelaxed);
  section->LayerLock.lock();
  section->OwningThread.Set(self, kRelaxed);
  section->RecursionCount.store(1, kRelaxed);
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (section->OwningThread.Load(kRelaxed) != GetCurrentThreadId()) return;
  if (section->RecursionCount.fetch_sub(1, kRelaxed) > 1) return;
  section->OwningThread.Set(0, kRelaxed);
  section->LockCount.fetch_sub(1, kRelaxed);
  section->LayerLock.unlock();
}

// The section holds nothing that needs freeing.
void DeleteCriticalSection(LPCRITICAL_SECTION) {}
