// Critical sections and interlocked operations. The list controls lock their rows with a
// critical section per window, caches of the library share one per process, and workers meet
// the UI thread through interlocked counters and flags.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/base/base.h"

// The owner of a critical section: the owning thread's id held as a HANDLE-sized value (null
// when free), readable by any thread at any time, so that "held by me" reads
// (DWORD)(ULONG_PTR)cs.OwningThread == GetCurrentThreadId().
class CriticalSectionOwner {
 public:
  operator HANDLE() const { return reinterpret_cast<HANDLE>(value_.load()); }
  explicit operator ULONG_PTR() const { return value_.load(); }
  ULONG_PTR Load(std::memory_order order) const { return value_.load(order); }
  void Set(ULONG_PTR threadId, std::memory_order order = std::memory_order_seq_cst) {
    value_.store(threadId, order);
  }

 private:
  std::atomic<ULONG_PTR> value_{0};
};

// The documented members LockCount (-1 free, >= 0 held: holders and waiters minus one),
// RecursionCount and OwningThread are atomics that any thread may read at any time. A section is
// recursive. Sections are not copied or moved.
struct CRITICAL_SECTION {
  CRITICAL_SECTION() = default;
  CRITICAL_SECTION(const CRITICAL_SECTION&) = delete;
  CRITICAL_SECTION& operator=(const CRITICAL_SECTION&) = delete;

  LPVOID DebugInfo = nullptr;
  std::atomic<LONG> LockCount{-1};
  std::atomic<LONG> RecursionCount{0};
  CriticalSectionOwner OwningThread;
  ULONG_PTR SpinCount = 0;
  std::mutex LayerLock;  // the lock itself, taken once by the owner whatever its recursion
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
// Waits while another thread owns the section; the owner enters again at once.
void EnterCriticalSection(LPCRITICAL_SECTION section);
// Called by a thread that does not own the section, or on a free section, it changes nothing:
// the owner keeps its lock.
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Interlocked operations, each a full barrier. Increment and Decrement return the new value,
// the others the value before.
inline LONG InterlockedIncrement(LONG volatile* addend) {
  return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* addend) {
  return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) {
  return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
// The value before; exchange is stored only when it equalled comparand.
template <typename T>
inline T InterlockedCompareExchangeOf(T volatile* destination, T exchange, T comparand) {
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;
}
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange,
                                       LONG comparand) {
  return InterlockedCompareExchangeOf(destination, exchange, comparand);
}
inline LPVOID InterlockedExchangePointer(LPVOID volatile* target, LPVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LPVOID InterlockedCompareExchangePointer(LPVOID volatile* destination, LPVOID exchange,
                                                LPVOID comparand) {
  return InterlockedCompareExchangeOf(destination, exchange, comparand);
}
