// The hooks behind <platform/testing/testing.h>.
#include "platform/testing/testing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>

#include "platform/user/testhooks.h"

namespace {
// Backs the test hooks with the window manager's own entry points, so a test can pump messages,
// set monitors and read pixels. Message boxes are scripted: the test queues answers, the hook
// takes one for each box and records the call, and the test collects the record afterwards. The
// queue and the record share one mutex, so boxes may come up on other threads than the test's.
std::mutex gMutex;
std::deque<int> gAnswers;
std::vector<RecordedMessageBox> gBoxes;

// Records the box before looking for an answer, so an unscripted box still appears in the record.
// Answers are used first in, first out.
int ScriptedBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::lock_guard<std::mutex> lock(gMutex);
  gBoxes.push_back(RecordedMessageBox{caption, text, type});
  if (gAnswers.empty()) {
    ADD_FAILURE() << "unscripted message box \"" << caption << "\": " << text;
    return IDCANCEL;
  }
  int answer = gAnswers.front();
  gAnswers.pop_front();
  return answer;
}

// The constructor installs the hook during static initialization, after the mutex, queue and
// record defined above it are built.
struct Installer {
  Installer() { SetMessageBoxHook(ScriptedBox); }
} gInstaller;
}  // namespace

// Named as undefined on every link with this module, so that this file, and with it the box
// hook, is part of each test program, even of one that calls nothing here.
extern "C" void QfTestingHooksLinked() {}

// The deadline is checked only between messages: a slow handler is not interrupted, and ms of 0
// dispatches nothing.
int PumpUntilIdle(DWORD ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int count = 0;
  MSG msg;
  while (std::chrono::steady_clock::now() < end && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit message is already off the queue, so it is posted again for an enclosing loop to
      // see; it is not counted.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++count;
  }
  return count;
}

void SetMonitorsForTesting(const std::vector<DisplayMonitor>& monitors) {
  SetHeadlessMonitors(monitors);
  // Read back rather than taken from the argument, which may be empty; the metrics then follow the
  // default monitor.
  RECT primary = CurrentMonitors().front().bounds;
  SetPrimaryMonitorSize(primary.right - primary.left, primary.bottom - primary.top);
}

int DisplayOpensForTesting() { return DisplayOpenCount(); }

std::vector<UINT> BeepLogForTesting() { return TakeBeepLog(); }

COLORREF WindowPixelForTesting(HWND hwnd, int x, int y) {
  COLORREF c;
  return WindowPixel(hwnd, x, y, &c) ? c : CLR_INVALID;
}

BOOL SaveWindowPngForTesting(HWND hwnd, LPCSTR path) {
  RECT rc;
  if (!GetClientRect(hwnd, &rc) || rc.right <= 0 || rc.bottom <= 0) return FALSE;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = rc.right;
  // A negative height makes the rows run top down, so row y starts at y * width; 32-bit pixels
  // need no row padding.
  bi.bmiHeader.biHeight = -rc.bottom;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return FALSE;
  auto* p = static_cast<uint32_t*>(bits);
  for (int y = 0; y < rc.bottom; ++y)
    for (int x = 0; x < rc.right; ++x) {
      COLORREF c = WindowPixelForTesting(hwnd, x, y);
      // COLORREF keeps red in the low byte, the bitmap in bits 16 to 23: 0x000000FF becomes
      // 0x00FF0000. A CLR_INVALID pixel comes out white.
      p[static_cast<size_t>(y) * rc.right + x] =
          (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  BOOL ok = SaveBitmapPng(bmp, path);
  DeleteObject(bmp);
  return ok;
}

void ScriptMessageBox(int answer) {
  std::lock_guard<std::mutex> lock(gMutex);
  gAnswers.push_back(answer);
}

std::vector<RecordedMessageBox> TakeMessageBoxesForTesting() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<RecordedMessageBox> b;
  b.swap(gBoxes);
  // Unused answers go too, so they cannot answer a box of the next test.
  gAnswers.clear();
  return b;
}
