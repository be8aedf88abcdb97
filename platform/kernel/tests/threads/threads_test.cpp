// Tests of threads, thread ids, the thread-exit hooks, semaphores and WaitForSingleObject, and of
// Sleep and time-outs on the frozen tick clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/layer.h"
#include "platform/kernel/testing.h"
#include "spin.h"

namespace {

// A semaphore that a test releases to let its worker go on; the worker waits for it on real
// time, so a broken release cannot hang the test.
struct Gate {
  // The count starts at 0 with a maximum of 1, so the gate is shut until Open, and each Open lets
  // exactly one Pass through.
  Gate() : handle(CreateSemaphoreA(nullptr, 0, 1, nullptr)) {}
  ~Gate() { CloseHandle(handle); }
  void Open() { ReleaseSemaphore(handle, 1, nullptr); }
  // The wait is finite, so under a frozen clock it counts among the clock waiters and can run out
  // only when a test advances the clock.
  bool Pass() { return WaitForSingleObject(handle, 10000) == WAIT_OBJECT_0; }
  HANDLE handle;
};

// Each level adds its last byte minus 1, which is 0, and depth 0 adds locals[0] + 7 = 0 + 7, so
// any depth returns 7. The volatile array is read again after the recursive call, which keeps
// every frame alive and stops the recursion from becoming a loop.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char locals[4096];
  locals[0] = static_cast<char>(depth);
  locals[sizeof locals - 1] = 1;
  const int below = depth == 0 ? 0 : Recurse(depth - 1);
  return below + locals[sizeof locals - 1] - 1 + (depth == 0 ? locals[0] + 7 : 0);
}

// Exit code 1 means that the gate timed out; 7 shows that the whole recursion returned with its
// frames intact.
DWORD WINAPI DeepThenSeven(LPVOID parameter) {
  if (!static_cast<Gate*>(parameter)->Pass()) return 1;
  return static_cast<DWORD>(Recurse(256));  // 256 frames of 4 KiB: 1 MiB of locals
}

TEST(Threads, SmallStackRecursesDeeplyAndItsHandleStaysSignalled) {
  Gate gate;
  DWORD id = 0;
  // The 4096 bytes asked for would not hold even one frame of Recurse, so the thread must be given
  // a larger stack than its creator names.
  HANDLE thread = CreateThread(nullptr, 4096, DeepThenSeven, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  // The worker is still held at the gate, so this state does not depend on timing.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  gate.Open();
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  // A wait does not use up a thread's signal, unlike a semaphore's count, so every later wait
  // succeeds at once whatever its time-out.
  for (DWORD timeout : {0u, 10u, INFINITE}) EXPECT_EQ(WaitForSingleObject(thread, timeout), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_FALSE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

struct Report {
  Gate started;
  // A start value that is neither 0 nor the creator's error, so a routine that never ran cannot
  // pass for a fresh last error.
  DWORD lastError = 12345;
  DWORD id = 0;
  std::atomic<bool> finished{false};
};

DWORD WINAPI ReportAndFinish(LPVOID parameter) {
  auto* r = static_cast<Report*>(parameter);
  // Read first, before another kernel call in this thread could change it.
  r->lastError = GetLastError();
  r->id = GetCurrentThreadId();
  r->finished = true;
  // Opened last: lastError and id are plain fields, and the release is what makes them ready for
  // the test to read.
  r->started.Open();
  return 0;
}

TEST(Threads, ClosedAtOnceRunsToItsEndWithAFreshLastErrorAndItsId) {
  Report report;
  DWORD id = 0;
  // Gives the creating thread a non-zero error, so a new thread that inherited it would report
  // that instead of 0.
  SetLastError(ERROR_ACCESS_DENIED);
  HANDLE thread = CreateThread(nullptr, 0, ReportAndFinish, &report, STACK_SIZE_PARAM_IS_A_RESERVATION, &id);
  ASSERT_NE(thread, nullptr);
  // The handle may be gone before the routine starts, so the end of the work has to be learnt from
  // the gate in the report.
  EXPECT_TRUE(CloseHandle(thread));
  ASSERT_TRUE(report.started.Pass());
  EXPECT_TRUE(report.finished);
  EXPECT_EQ(report.lastError, 0u);
  EXPECT_EQ(report.id, id);
  EXPECT_NE(id, GetCurrentThreadId());
}

TEST(Threads, RefusesFlagsAndRoutinesItDoesNotOffer) {
  struct Case {
    LPTHREAD_START_ROUTINE routine;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {ReportAndFinish, CREATE_SUSPENDED, ERROR_NOT_SUPPORTED},
      {ReportAndFinish, 0x8, ERROR_NOT_SUPPORTED},
      {ReportAndFinish, CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, ERROR_NOT_SUPPORTED},
      {nullptr, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    // A refused call must leave the caller's id alone; 99 would show a write.
    DWORD id = 99;
    EXPECT_EQ(CreateThread(nullptr, 0, c.routine, nullptr, c.flags, &id), nullptr) << c.flags;
    EXPECT_EQ(GetLastError(), c.error) << c.flags;
    EXPECT_EQ(id, 99u);
  }
}

TEST(Threads, EveryThreadHasAnIdOfItsOwn) {
  const DWORD main = GetCurrentThreadId();
  EXPECT_NE(main, 0u);
  EXPECT_EQ(GetCurrentThreadId(), main);
  DWORD a = 0, b = 0;
  // These threads do not come from CreateThread, yet they need ids too. The first may have ended
  // before the second asks, so the last comparison also fails if an id is handed out again at
  // once.
  std::thread first([&] { a = GetCurrentThreadId(); });
  std::thread second([&] { b = GetCurrentThreadId(); });
  first.join();
  second.join();
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, main);
  EXPECT_NE(b, main);
  EXPECT_NE(a, b);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

// What the exit hook saw: the ids of ending threads, and whether the watched handle was still
// unsignalled while the hook ran for its thread.
struct HookLog {
  std::mutex lock;
  std::vector<DWORD> ids;
  HANDLE watched = nullptr;
  DWORD watchedResult = 0;
};
// Never destroyed: the hook stays installed after its test, and a thread that ends late must still
// find a live log.
HookLog& Log() {
  static HookLog* log = new HookLog;
  return *log;
}

void RecordExit(DWORD threadId) {
  HookLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  log.ids.push_back(threadId);
  if (log.watched != nullptr) {
    // A time-out of 0 only polls, so the hook cannot block on the handle of the very thread it
    // runs in. Clearing the watched handle afterwards keeps later endings from overwriting the
    // result.
    log.watchedResult = WaitForSingleObject(log.watched, 0);
    log.watched = nullptr;
  }
}

// Takes the log's lock, which is not recursive, so callers must not hold it already.
bool HookSaw(DWORD id) {
  HookLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  for (DWORD seen : log.ids)
    if (seen == id) return true;
  return false;
}

DWORD WINAPI PassGate(LPVOID parameter) { return static_cast<Gate*>(parameter)->Pass() ? 0 : 1; }

TEST(Threads, ExitHooksRunOnEveryEndingThreadBeforeItsHandleIsSignalled) {
  AddThreadExitHook(RecordExit);
  AddThreadExitHook(RecordExit);  // once is enough
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, PassGate, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  {
    // Set while the worker is still held at the gate; otherwise it could end before the hook knows
    // which handle to poll. WAIT_FAILED differs from both possible poll results, so it shows if
    // the hook never ran.
    std::lock_guard<std::mutex> guard(Log().lock);
    Log().watched = thread;
    Log().watchedResult = WAIT_FAILED;
  }
  gate.Open();
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(HookSaw(id));
  // WAIT_TIMEOUT means that the handle was not yet signalled inside the hook, so whoever waits for
  // the thread finds the hook's work done.
  EXPECT_EQ(Log().watchedResult, WAIT_TIMEOUT);
  CloseHandle(thread);

  DWORD other = 0;
  // A thread not made by CreateThread must run the hooks as well, and before join returns.
  std::thread plain([&] { other = GetCurrentThreadId(); });
  plain.join();
  EXPECT_TRUE(HookSaw(other));
  HookLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  // One entry, although the hook was added twice.
  EXPECT_EQ(std::count(log.ids.begin(), log.ids.end(), id), 1);
}

TEST(Semaphores, ReleasesPastTheMaximumFailAndChangeNothing) {
  HANDLE one = CreateSemaphoreA(nullptr, 1, 1, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(WaitForSingleObject(one, 0), WAIT_OBJECT_0);
  // No count can be -1, so the value shows below whether a failed release wrote to it.
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(one, 1, &previous));
  EXPECT_EQ(previous, 0);
  previous = -1;
  EXPECT_FALSE(ReleaseSemaphore(one, 1, &previous));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  EXPECT_EQ(previous, -1);
  // One wait succeeds and the next times out: the failed release left the count at 1.
  EXPECT_EQ(WaitForSingleObject(one, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(one, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(one));

  HANDLE many = CreateSemaphoreA(nullptr, 0, 16, nullptr);
  ASSERT_NE(many, nullptr);
  EXPECT_TRUE(ReleaseSemaphore(many, 3, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(many, 14, nullptr));  // 3 + 14 > 16
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  // Counts what is really there. Three means the refused release of 14 was not partly applied up
  // to 16; the bound of 20 ends the loop even if waits never stopped succeeding.
  int taken = 0;
  while (taken < 20 && WaitForSingleObject(many, 0) == WAIT_OBJECT_0) ++taken;
  EXPECT_EQ(taken, 3);
  EXPECT_TRUE(CloseHandle(many));
}

TEST(Semaphores, RefuseBadCountsNamesAndHandles) {
  struct Case {
    LONG initial, maximum;
    LPCSTR name;
    DWORD error;
  } cases[] = {
      {-1, 1, nullptr, ERROR_INVALID_PARAMETER}, {2, 1, nullptr, ERROR_INVALID_PARAMETER},
      {0, 0, nullptr, ERROR_INVALID_PARAMETER},  {0, -5, nullptr, ERROR_INVALID_PARAMETER},
      {0, 1, "Name", ERROR_NOT_SUPPORTED},       {0, 1, "", ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(CreateSemaphoreA(nullptr, c.initial, c.maximum, c.name), nullptr) << c.initial << "/" << c.maximum;
    EXPECT_EQ(GetLastError(), c.error) << c.initial << "/" << c.maximum;
  }

  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 0x7FFFFFFF, nullptr);
  ASSERT_NE(semaphore, nullptr);
  for (LONG count : {0, -1}) {
    EXPECT_FALSE(ReleaseSemaphore(semaphore, count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 0x7FFFFFFF, nullptr));
  // Added in 32 bits, the counts would give 0xFFFFFFFE, which is -2 as a LONG and would slip under
  // a plain comparison with the maximum.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 0x7FFFFFFF, nullptr));  // no overflow past the maximum
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  EXPECT_TRUE(CloseHandle(semaphore));

  const HANDLE wrong[] = {nullptr, semaphore /* closed */, INVALID_HANDLE_VALUE,
                          GetStdHandle(STD_ERROR_HANDLE) /* a file */,
                          reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x12345678))};
  // Waiting and releasing must both refuse each value; the error is reset before each call so that
  // an earlier one cannot satisfy the check.
  for (HANDLE h : wrong) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED) << h;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << h;
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(h, 1, nullptr)) << h;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << h;
  }
}

TEST(Semaphores, AReleaseWakesAWaitingThread) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  std::atomic<DWORD> result{WAIT_FAILED};
  std::thread waiter([&] { result = WaitForSingleObject(semaphore, INFINITE); });
  GraceForEarlyWakeUps();
  EXPECT_EQ(result, WAIT_FAILED);
  EXPECT_EQ(ClockWaitersForTesting(), 0);  // a wait without a time-out is not counted
  // The order of the threads does not matter here: if the waiter has not begun to wait, the count
  // stays at 1 until it does.
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);  // the wait took the count
  CloseHandle(semaphore);
}

// Tests on the frozen clock; each thaws it again.
class FrozenClock : public ::testing::Test {
 protected:
  void SetUp() override { FreezeClockForTesting(1000000); }
  void TearDown() override {
    ThawClockForTesting();
    // Each test must have joined or released its timed waiters by now, or this count is not 0.
    EXPECT_EQ(ClockWaitersForTesting(), 0);
  }
  // Call this before advancing the clock. A deadline is taken from the clock at the start of the
  // wait, so an advance that came first would push the deadline out and leave the waiter asleep.
  static bool WaitersReach(int n) {
    return SpinUntil([n] { return ClockWaitersForTesting() == n; });
  }
};

TEST_F(FrozenClock, TickCountIsTheLowHalfAndWraps) {
  FreezeClockForTesting(0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount64(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 = 0x100000010, whose low 32 bits are 0x10. The unsigned difference 0x10 -
  // 0xFFFFFFF0 is still 0x20.
  AdvanceClockForTesting(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(GetTickCount64(), 0x100000010u);
  const DWORD before = 0xFFFFFFF0u;
  EXPECT_EQ(GetTickCount() - before, 0x20u);  // callers subtract unsigned
}

TEST_F(FrozenClock, ThawRunsOnFromWhereItStands) {
  FreezeClockForTesting(5000);
  AdvanceClockForTesting(1);
  ThawClockForTesting();
  const ULONGLONG now = GetTickCount64();
  EXPECT_GE(now, 5001u);
  // The minute of slack allows for a slow machine, while a jump back to the real tick count would
  // most likely fall outside it.
  EXPECT_LT(now, 5001u + 60000u);
  EXPECT_GE(GetTickCount64(), now);
}

TEST_F(FrozenClock, SleepEndsWhenTheClockReachesItsDeadline) {
  std::atomic<bool> awake{false};
  std::thread sleeper([&] {
    Sleep(200);
    awake = true;
  });
  ASSERT_TRUE(WaitersReach(1));
  // The deadline is 1000000 + 200 = 1000200. At 1000199 the sleeper must still be counted as
  // waiting, and the next tick ends the sleep.
  AdvanceClockForTesting(199);
  GraceForEarlyWakeUps();
  EXPECT_FALSE(awake);
  EXPECT_EQ(ClockWaitersForTesting(), 1);
  AdvanceClockForTesting(1);
  sleeper.join();
  EXPECT_TRUE(awake);
  Sleep(0);  // yields, even on a frozen clock
}

TEST_F(FrozenClock, AFiniteWaitTimesOutOnlyAtItsDeadlineOrEndsAtTheRelease) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  std::atomic<DWORD> result{WAIT_FAILED};
  std::thread timing([&] { result = WaitForSingleObject(semaphore, 5000); });
  ASSERT_TRUE(WaitersReach(1));
  AdvanceClockForTesting(4999);
  GraceForEarlyWakeUps();
  EXPECT_EQ(result, WAIT_FAILED);
  AdvanceClockForTesting(1);
  timing.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);

  result = WAIT_FAILED;
  // The clock now stands at 1005000 and is not moved again, so only the release can end this wait.
  std::thread released([&] { result = WaitForSingleObject(semaphore, 5000); });
  ASSERT_TRUE(WaitersReach(1));
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
  released.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  CloseHandle(semaphore);
}

TEST_F(FrozenClock, AWaitForAThreadEndsWhenItsDeadlinePasses) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, PassGate, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  std::atomic<DWORD> result{WAIT_FAILED};
  std::thread watcher([&] { result = WaitForSingleObject(thread, 1000); });
  ASSERT_TRUE(WaitersReach(2));  // the thread at its gate and the watcher
  // The clock reaches 1001000, the watcher's deadline, while the gate's own wait lasts until
  // 1010000. The thread is therefore still running when the watcher times out.
  AdvanceClockForTesting(1000);
  watcher.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  gate.Open();
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

TEST_F(FrozenClock, ALayerWaitForADeadlineWakesOnAdvanceAndOnItsOwnCondition) {
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;
  std::atomic<int> outcome{-1};
  // Taken before the waiter starts, so it is 1000050 however late that thread runs.
  const ULONGLONG deadline = ClockDeadlineAfter(50);
  std::thread waiter([&] {
    std::unique_lock<std::mutex> lock(mutex);
    outcome = WaitForClockDeadline(lock, cv, deadline, [&] { return ready; }) ? 1 : 0;
  });
  ASSERT_TRUE(WaitersReach(1));
  // Nothing notifies cv here, so the advance itself has to wake the waiter; its condition is still
  // false, hence outcome 0.
  AdvanceClockForTesting(50);
  waiter.join();
  EXPECT_EQ(outcome, 0);

  outcome = -1;
  std::thread woken([&] {
    std::unique_lock<std::mutex> lock(mutex);
    outcome = WaitForClockDeadline(lock, cv, ClockDeadlineAfter(50), [&] { return ready; }) ? 1 : 0;
  });
  ASSERT_TRUE(WaitersReach(1));
  {
    std::lock_guard<std::mutex> guard(mutex);
    // Changed under the mutex, so the waiter cannot test the condition, miss the change and then
    // sleep through the notification.
    ready = true;
  }
  cv.notify_all();
  woken.join();
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(ClockDeadlineAfter(INFINITE), kNoClockDeadline);
}

}  // namespace
