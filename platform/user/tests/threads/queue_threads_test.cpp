// Queues across threads: sends and their nesting, posts, timers and invalidations from
// workers, and waits that serve messages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "queue_fixture.h"

namespace {

TEST_F(QueueTest, RetrievalOrderSendPostQuitPaintTimer) {
  FreezeClockForTesting(1000);
  SetTimer(hwnd_, 1, 10, nullptr);
  AdvanceClockForTesting(20);
  InvalidateRect(hwnd_, nullptr, FALSE);
  PostMessageA(hwnd_, WM_USER + 1, 0, 0);
  PostMessageA(hwnd_, WM_USER + 2, 0, 0);
  PostQuitMessage(3);
  std::atomic<bool> sent{false};
  Thread worker([&] {
    SendMessageA(hwnd_, WM_USER + 9, 0, 0);
    sent = true;
  });
  while (GetQueueStatus(QS_SENDMESSAGE) == 0) Sleep(0);
  std::vector<UINT> got;
  MSG m;
  for (int i = 0; i < 5 && GetMessageA(&m, nullptr, 0, 0) >= 0; ++i) {
    got.push_back(m.message);
    if (m.message == WM_QUIT) continue;
    DispatchMessageA(&m);
  }
  worker.Join();
  EXPECT_TRUE(sent);
  EXPECT_EQ(Recorder::Get().Messages(hwnd_, {WM_USER + 9}).size(), 1u);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_PAINT, WM_TIMER}));
  KillTimer(hwnd_, 1);
}

TEST_F(QueueTest, CrossThreadSendsReturnResultsAndNest) {
  Recorder::Get().answers[WM_USER + 5] = 42;
  LRESULT result = 0;
  std::atomic<bool> done{false};
  HWND workerWindow = nullptr;
  std::atomic<bool> ready{false};
  // A -> B -> A: the worker's window sends back to ours while our send waits.
  Thread worker([&] {
    workerWindow = CreateWindowExA(0, Recorder::ClassName(), "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                   nullptr, nullptr, nullptr);
    ready = true;
    MSG m;
    while (!done && GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  });
  while (!ready) Sleep(0);
  result = SendMessageA(workerWindow, WM_USER + 5, 0, 0);
  EXPECT_EQ(result, 42);
  // The worker's procedure is the recorder, so ask the worker to send to us with a timer proc.
  static HWND target;
  target = hwnd_;
  Recorder::Get().answers[WM_USER + 6] = 7;
  struct Nested {
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
      if (msg == WM_USER + 8) return SendMessageA(target, WM_USER + 6, 0, 0) + 1;
      return DefWindowProcA(h, msg, w, l);
    }
  };
  SetWindowLongPtrA(workerWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Nested::Proc));
  EXPECT_EQ(SendMessageA(workerWindow, WM_USER + 8, 0, 0), 8);
  done = true;
  PostMessageA(workerWindow, WM_NULL, 0, 0);
  worker.Join();
  // The worker's thread ended: its window is gone and a send gives 0.
  EXPECT_FALSE(IsWindow(workerWindow));
  EXPECT_EQ(SendMessageA(workerWindow, WM_USER + 5, 0, 0), 0);
}

TEST_F(QueueTest, SendToAWindowDestroyedMeanwhileGivesZero) {
  Recorder::Get().answers[WM_USER + 5] = 42;
  std::atomic<LRESULT> result{-1};
  Thread worker([&] { result = SendMessageA(hwnd_, WM_USER + 5, 0, 0); });
  while (GetQueueStatus(QS_SENDMESSAGE) == 0) Sleep(0);
  HWND h = hwnd_;
  DestroyWindow(h);
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  worker.Join();
  EXPECT_EQ(result, 0);
}

TEST_F(QueueTest, TimersOnTheFrozenClock) {
  FreezeClockForTesting(5000);
  SetTimer(hwnd_, 4, 400, nullptr);
  for (int i = 0; i < 9; ++i) {
    AdvanceClockForTesting(100);
    PumpUntilIdle(100);
  }
  EXPECT_EQ(Recorder::Get().Messages(hwnd_, {WM_TIMER}).size(), 2u);
  Recorder::Get().Clear();
  SetTimer(hwnd_, 4, 400, nullptr);  // restarts: 400 ms from now
  AdvanceClockForTesting(300);
  PumpUntilIdle(100);
  EXPECT_TRUE(Recorder::Get().Messages(hwnd_, {WM_TIMER}).empty());
  AdvanceClockForTesting(200);
  EXPECT_TRUE(KillTimer(hwnd_, 4));  // drops the due tick
  PumpUntilIdle(100);
  EXPECT_TRUE(Recorder::Get().Messages(hwnd_, {WM_TIMER}).empty());
  // A worker's timer on our window fires on our thread.
  Thread worker([&] { SetTimer(hwnd_, 5, 100, nullptr); });
  worker.Join();
  AdvanceClockForTesting(100);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.wParam, 5u);
  KillTimer(hwnd_, 5);
}

TEST_F(QueueTest, InvalidateFromAWorkerWakesGetMessage) {
  PumpUntilIdle(100);
  Thread worker([&] {
    Sleep(20);
    InvalidateRect(hwnd_, nullptr, FALSE);
  });
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
  DispatchMessageA(&m);
}

TEST_F(QueueTest, SendToAThreadThatEndsUnservedGivesZero) {
  HWND target = nullptr;
  std::atomic<bool> ready{false};
  Thread worker([&] {
    target = CreateWindowExA(0, Recorder::ClassName(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr);
    ready = true;
    // Ends while our send waits, without taking it.
    while (GetQueueStatus(QS_SENDMESSAGE) == 0) Sleep(0);
  });
  while (!ready) Sleep(0);
  Recorder::Get().answers[WM_USER + 3] = 5;
  EXPECT_EQ(SendMessageA(target, WM_USER + 3, 0, 0), 0);
  worker.Join();
  // Its window died with it, without procedure calls.
  EXPECT_TRUE(Recorder::Get().Messages(target, {WM_USER + 3, WM_DESTROY, WM_NCDESTROY}).empty());
  EXPECT_FALSE(IsWindow(target));
}

// A thread waiting for a worker serves the worker's sends in between: the wait ends for the
// send, the next PeekMessage runs it, and the wait goes on until the worker's semaphore.
TEST_F(QueueTest, MsgWaitServesTheSendsOfTheThreadItWaitsFor) {
  HANDLE done = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  Recorder::Get().answers[WM_USER + 4] = 11;
  std::atomic<LRESULT> answer{0};
  Thread worker([&] {
    answer = SendMessageA(hwnd_, WM_USER + 4, 0, 0);
    ReleaseSemaphore(done, 1, nullptr);
  });
  std::vector<DWORD> results;
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_SENDMESSAGE);
    results.push_back(r);
    if (r != WAIT_OBJECT_0 + 1) break;
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  }
  worker.Join();
  EXPECT_EQ(answer, 11);
  EXPECT_EQ(results, (std::vector<DWORD>{WAIT_OBJECT_0 + 1, WAIT_OBJECT_0}));
  EXPECT_EQ(WaitForSingleObject(done, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the wait takes the semaphore's count";
  CloseHandle(done);
}

// What ends a wait, each arriving from a worker while the test's thread waits: a message of a
// kind in the mask ends it; one of another kind does not, and the semaphore released after it
// ends it instead. The clock is frozen, so only the worker's advance makes a timer due.
TEST_F(QueueTest, MsgWaitEndsForTheKindsInItsMask) {
  struct Case {
    const char* name;
    DWORD mask;
    void (*arrive)(HWND target);
    DWORD want;  // 1: the message ends the wait, 0: the semaphore does
  };
  static const Case cases[] = {
      {"post", QS_POSTMESSAGE, [](HWND t) { PostMessageA(t, WM_USER, 0, 0); }, 1},
      {"post, all input", QS_ALLINPUT, [](HWND t) { PostMessageA(t, WM_USER, 0, 0); }, 1},
      {"thread post", QS_POSTMESSAGE,
       [](HWND t) { PostThreadMessageA(GetWindowThreadProcessId(t, nullptr), WM_USER, 0, 0); }, 1},
      {"invalidation", QS_PAINT, [](HWND t) { InvalidateRect(t, nullptr, FALSE); }, 1},
      {"timer", QS_TIMER,
       [](HWND t) {
         SetTimer(t, 9, 50, nullptr);
         AdvanceClockForTesting(50);
       },
       1},
      {"post, paint mask", QS_PAINT, [](HWND t) { PostMessageA(t, WM_USER, 0, 0); }, 0},
      {"invalidation, post mask", QS_POSTMESSAGE, [](HWND t) { InvalidateRect(t, nullptr, FALSE); },
       0},
      {"timer not due", QS_TIMER, [](HWND t) { SetTimer(t, 9, 50, nullptr); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreezeClockForTesting(10000);
    HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    std::atomic<bool> waiting{false}, ended{false};
    HWND target = hwnd_;
    Thread worker([&] {
      while (!waiting) Sleep(0);
      c.arrive(target);
      // Handles come first when both are there: a message that should end the wait gets the
      // semaphore only after it did (or, should it not, after a bound that only keeps a
      // failing test from hanging).
      auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (c.want && !ended && std::chrono::steady_clock::now() < bound) Sleep(0);
      ReleaseSemaphore(sem, 1, nullptr);
    });
    waiting = true;
    DWORD r = MsgWaitForMultipleObjects(1, &sem, FALSE, INFINITE, c.mask);
    ended = true;
    worker.Join();
    EXPECT_EQ(r, c.want ? WAIT_OBJECT_0 + 1 : WAIT_OBJECT_0);
    KillTimer(hwnd_, 9);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    CloseHandle(sem);
  }
}

// The time-out runs on the tick clock: frozen, the wait lasts until the clock is moved on.
TEST_F(QueueTest, MsgWaitTimesOutOnTheFrozenClock) {
  FreezeClockForTesting(20000);
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  Thread worker([&] {
    while (ClockWaitersForTesting() == 0) Sleep(0);
    AdvanceClockForTesting(499);
    AdvanceClockForTesting(1);
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &sem, FALSE, 500, QS_ALLINPUT),
            static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(GetTickCount64(), 20500u);
  worker.Join();
  CloseHandle(sem);
}

// A thread's handle is signalled at its end, which ends the wait.
TEST_F(QueueTest, MsgWaitForAThreadsEnd) {
  std::atomic<bool> go{false};
  Thread worker([&] {
    while (!go) Sleep(0);
  });
  go = true;
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &worker.handle, FALSE, INFINITE, QS_ALLINPUT),
            WAIT_OBJECT_0);
}

}  // namespace
