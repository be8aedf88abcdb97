// The tick clock and every wait for a deadline on it. Tests freeze, advance and thaw the clock;
// each change wakes the threads that wait for a deadline, which then look at the clock again, so
// a frozen clock holds every finite wait until the test moves it on.
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "platform/kernel/clock.h"
#include "platform/kernel/layer.h"
#include "platform/kernel/testing.h"

namespace {

// Frozen: the clock stands at base. Running: it is the machine's clock plus base (modulo 2^64),
// which is 0 until a test first touches the clock, so normal runs never take the lock.
struct ClockState {
  std::mutex lock;  // a leaf: nothing else is taken while it is held
  bool frozen = false;
  ULONGLONG base = 0;
};

// A thread in a finite wait: its caller's mutex and condition, so that a change of the clock
// can wake it without missing it between its look at the clock and its wait.
struct Waiter {
  std::mutex* mutex;
  std::condition_variable* cv;
};

// Lock order: the waiter list, then a waiter's mutex, then the clock state. A waiter enters and
// leaves the list without holding its own mutex.
struct WaiterList {
  std::mutex lock;
  std::vector<Waiter*> waiters;
};

std::atomic<bool> g_adjusted{false};

// Never destroyed, so that waits from atexit code and ending threads still find them.
ClockState& State() {
  static ClockState* state = new ClockState;
  return *state;
}

WaiterList& Waiters() {
  static WaiterList* list = new WaiterList;
  return *list;
}

ULONGLONG MachineMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000u;
}

ULONGLONG ReadClock(bool* frozen) {
  if (!g_adjusted.load()) {
    *frozen = false;
    return MachineMs();
  }
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  *frozen = s.frozen;
  return s.frozen ? s.base : MachineMs() + s.base;
}

// Applies change to the clock state and wakes every waiter to look at the clock again.
template <typename Change>
void ChangeClock(Change change) {
  WaiterList& list = Waiters();
  std::lock_guard<std::mutex> listGuard(list.lock);
  {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    change(s);
    g_adjusted.store(true);
  }
  for (Waiter* w : list.waiters) {
    std::lock_guard<std::mutex> guard(*w->mutex);
    w->cv->notify_all();
  }
}

void Enlist(Waiter* w) {
  WaiterList& list = Waiters();
  std::lock_guard<std::mutex> guard(list.lock);
  list.waiters.push_back(w);
}

void Delist(Waiter* w) {
  WaiterList& list = Waiters();
  std::lock_guard<std::mutex> guard(list.lock);
  list.waiters.erase(std::find(list.waiters.begin(), list.waiters.end(), w));
}

// A running clock is waited for in slices of at most a day, so that no deadline overflows the
// machine clock's arithmetic; the loop looks at the clock again after each.
constexpr ULONGLONG kLongestSliceMs = 24ull * 60 * 60 * 1000;

}  // namespace

ULONGLONG GetTickCount64() {
  bool frozen;
  return ReadClock(&frozen);
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG ClockDeadlineAfter(DWORD ms) {
  if (ms == INFINITE) return kNoClockDeadline;
  const ULONGLONG now = GetTickCount64();
  // A clock set near the end of its range saturates instead of wrapping into the past.
  return now > kNoClockDeadline - 1 - ms ? kNoClockDeadline - 1 : now + ms;
}

bool WaitForClockDeadline(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          ULONGLONG deadline, bool (*ready)(void* context), void* context) {
  if (ready(context)) return true;
  if (deadline == kNoClockDeadline) {
    while (!ready(context)) cv.wait(lock);
    return true;
  }
  Waiter self{lock.mutex(), &cv};
  lock.unlock();
  Enlist(&self);
  lock.lock();
  bool result;
  for (;;) {
    if (ready(context)) {
      result = true;
      break;
    }
    bool frozen;
    const ULONGLONG now = ReadClock(&frozen);
    if (now >= deadline) {
      result = false;
      break;
    }
    if (frozen) {
      cv.wait(lock);
    } else {
      cv.wait_for(lock, std::chrono::milliseconds(std::min(deadline - now, kLongestSliceMs)));
    }
  }
  lock.unlock();
  Delist(&self);
  lock.lock();
  return result;
}

void Sleep(DWORD ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  const ULONGLONG deadline = ClockDeadlineAfter(ms);
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(mutex);
  WaitForClockDeadline(lock, cv, deadline, [] { return false; });
}

void FreezeClockForTesting(ULONGLONG ticks) {
  ChangeClock([ticks](ClockState& s) {
    s.frozen = true;
    s.base = ticks;
  });
}

void AdvanceClockForTesting(ULONGLONG ms) {
  ChangeClock([ms](ClockState& s) { s.base += ms; });
}

void ThawClockForTesting() {
  ChangeClock([](ClockState& s) {
    if (!s.frozen) return;
    s.base -= MachineMs();
    s.frozen = false;
  });
}

int ClockWaitersForTesting() {
  WaiterList& list = Waiters();
  std::lock_guard<std::mutex> guard(list.lock);
  return static_cast<int>(list.waiters.size());
}
