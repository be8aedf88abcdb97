// A shown window of the recording class on the test's thread, and worker threads to drive it
// from; shared by the single-thread and the cross-thread queue tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/kernel/testing.h"
#include "platform/kernel/threads.h"
#include "platform/testing/testing.h"
#include "recorder.h"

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
