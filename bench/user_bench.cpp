/*
 * Times the window manager at a posted message's round trip, a send to another thread's window and
 * a repaint of many children. All windows share one class, whose procedure answers WM_USER itself,
 * so the message benchmarks measure delivery rather than default handling.
 */
#include <benchmark/benchmark.h>

#include <atomic>

#include "platform/user/user.h"

namespace {
LRESULT CALLBACK Plain(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER) return static_cast<LRESULT>(w) + 1;
  return DefWindowProcA(h, msg, w, l);
}

const char* ClassName() {
  // Initialization of a function's static is thread-safe, which matters because the worker thread
  // also creates a window through here.
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "QfBench";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    RegisterClassA(&wc);
    return "QfBench";
  }();
  return name;
}

HWND Make(DWORD style, HWND parent, int x, int y, int w, int h) {
  return CreateWindowExA(0, ClassName(), "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

void PostGetRoundTrip(benchmark::State& state) {
  HWND h = Make(WS_POPUP, nullptr, 0, 0, 10, 10);
  MSG m;
  for (auto _ : state) {
    PostMessageA(h, WM_USER, 1, 0);
    GetMessageA(&m, nullptr, 0, 0);
    DispatchMessageA(&m);
  }
  DestroyWindow(h);
}
BENCHMARK(PostGetRoundTrip);

struct Worker {
  HWND window = nullptr;
  // Set after window is stored; the sending thread waits for it before reading the handle.
  std::atomic<bool> ready{false};
  std::atomic<bool> stop{false};
  static DWORD WINAPI Run(LPVOID p) {
    auto* w = static_cast<Worker*>(p);
    w->window = Make(WS_POPUP, nullptr, 0, 0, 10, 10);
    w->ready = true;
    MSG m;
    while (!w->stop && GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    DestroyWindow(w->window);
    return 0;
  }
};

void CrossThreadSend(benchmark::State& state) {
  Worker worker;
  HANDLE t = CreateThread(nullptr, 0, Worker::Run, &worker, 0, nullptr);
  while (!worker.ready) Sleep(0);
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(worker.window, WM_USER, 1, 0));
  // The flag must be set before the post: the worker may be blocked in GetMessageA, and a WM_NULL
  // handled while stop is still false would send it back to waiting.
  worker.stop = true;
  PostMessageA(worker.window, WM_NULL, 0, 0);
  // The worker object lives on this stack, so the thread must have ended before the function
  // returns.
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
}
BENCHMARK(CrossThreadSend);

void PaintTwoHundredChildren(benchmark::State& state) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 800, 600);
  // Twenty children to a row, ten rows, with two-pixel gaps: child 45 sits at x = 200, y = 60.
  for (int i = 0; i < 200; ++i)
    Make(WS_CHILD | WS_VISIBLE, top, (i % 20) * 40, (i / 20) * 30, 38, 28);
  for (auto _ : state) {
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
  }
  DestroyWindow(top);
}
BENCHMARK(PaintTwoHundredChildren);
}  // namespace
