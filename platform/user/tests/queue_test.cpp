#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "platform/kernel/testing.h"
#include "platform/testing/testing.h"
#include "recorder.h"

namespace {

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::ClassName();
    Recorder::Get().Clear();
    hwnd_ = CreateWindowExA(0, Recorder::ClassName(), "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                            nullptr, nullptr, nullptr, nullptr);
    PumpUntilIdle(100);
    Recorder::Get().Clear();
  }
  void TearDown() override {
    ThawClockForTesting();
    DestroyWindow(hwnd_);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    Recorder::Get().Clear();
  }
  HWND hwnd_ = nullptr;
};

struct Thread {
  template <typename F>
  explicit Thread(F f) : fn(f) {
    handle = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~Thread() { Join(); }
  void Join() {
    if (handle) {
      WaitForSingleObject(handle, 10000);
      CloseHandle(handle);
      handle = nullptr;
    }
  }
  static DWORD WINAPI Run(LPVOID p) {
    static_cast<Thread*>(p)->fn();
    return 0;
  }
  std::function<void()> fn;
  HANDLE handle;
};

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

TEST_F(QueueTest, FilterTakesDescendantsAndMinusOneOnlyThreadMessages) {
  HWND child = CreateWindowExA(0, Recorder::ClassName(), "", WS_CHILD, 0, 0, 5, 5, hwnd_, nullptr,
                               nullptr, nullptr);
  PostMessageA(child, WM_USER, 1, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, hwnd_, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  DestroyWindow(child);
}

TEST_F(QueueTest, PostQuotaAndDeadWindows) {
  int posted = 0;
  while (PostMessageA(hwnd_, WM_USER, 0, 0)) ++posted;
  EXPECT_EQ(posted, 10000);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
  }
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

TEST_F(QueueTest, PaintingFollowsUpdateRegions) {
  HWND child = CreateWindowExA(0, Recorder::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30,
                               hwnd_, nullptr, nullptr, nullptr);
  PumpUntilIdle(100);
  Recorder::Get().Clear();
  RECT r{1, 2, 5, 6};
  InvalidateRect(child, &r, TRUE);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(child, &ps);
  EXPECT_TRUE(EqualRect(&ps.rcPaint, &r));
  EndPaint(child, &ps);
  (void)dc;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  // Without WS_CLIPCHILDREN the parent repaints, then its child; with it only itself.
  InvalidateRect(hwnd_, nullptr, TRUE);
  PumpUntilIdle(100);
  EXPECT_EQ(Recorder::Get().Windows(WM_PAINT), (std::vector<HWND>{hwnd_, child}));
  Recorder::Get().Clear();
  SetWindowLongA(hwnd_, GWL_STYLE, GetWindowLongA(hwnd_, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(hwnd_, nullptr, TRUE);
  PumpUntilIdle(100);
  EXPECT_EQ(Recorder::Get().Windows(WM_PAINT), (std::vector<HWND>{hwnd_}));
  // A procedure that never validates gets one WM_PAINT per invalidation.
  Recorder::Get().Clear();
  Recorder::Get().paintValidates = false;
  InvalidateRect(child, nullptr, FALSE);
  PumpUntilIdle(100);
  EXPECT_EQ(Recorder::Get().Windows(WM_PAINT).size(), 1u);
  // GetDC of a child draws at its offset, clipped to it.
  HDC cdc = GetDC(child);
  RECT all{-20, -20, 200, 200};
  FillRect(cdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, cdc);
  EXPECT_EQ(WindowPixelForTesting(child, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixelForTesting(hwnd_, 9, 9), RGB(255, 255, 255));
  EXPECT_EQ(WindowPixelForTesting(hwnd_, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixelForTesting(hwnd_, 50, 40), RGB(255, 255, 255));
  DestroyWindow(child);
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

TEST_F(QueueTest, MessageBoxIsScripted) {
  ScriptMessageBox(IDNO);
  EXPECT_EQ(MessageBoxA(hwnd_, "Text", "Titel", MB_YESNO | MB_ICONQUESTION), IDNO);
  auto boxes = TakeMessageBoxesForTesting();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Titel");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  MessageBeep(MB_ICONHAND);
  EXPECT_EQ(BeepLogForTesting(), std::vector<UINT>{MB_ICONHAND});
}

TEST_F(QueueTest, MetricsAndMonitors) {
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 984);
  LOGFONTA lf;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0));
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(lf.lfHeight, -11);
  for (UINT size : {static_cast<UINT>(sizeof(NONCLIENTMETRICSA)), static_cast<UINT>(NONCLIENTMETRICSA_V1_SIZE)}) {
    NONCLIENTMETRICSA n{};
    n.cbSize = size;
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &n, 0));
  }
  SetMonitorsForTesting({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}}, {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}}});
  POINT far{5000, 10};
  EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTONULL), nullptr);
  HMONITOR m = MonitorFromPoint(far, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{sizeof info, {}, {}, 0};
  ASSERT_TRUE(GetMonitorInfoA(m, &info));
  EXPECT_EQ(info.rcMonitor.left, 1280);
  EXPECT_EQ(info.dwFlags, 0u);
  SetMonitorsForTesting({});
}

}  // namespace
