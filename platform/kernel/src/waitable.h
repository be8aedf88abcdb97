// Kernel objects that WaitForSingleObject waits for: threads and semaphores. Each keeps its
// state under its own mutex; a change that can satisfy a wait notifies its condition.
#pragma once

#include <condition_variable>
#include <mutex>

#include "handles.h"

class WaitableObject : public KernelObject {
 public:
  using KernelObject::KernelObject;
  // Called with mutex held: true when a wait is satisfied now, taking what a wait takes.
  virtual bool TakeSignal() = 0;

  std::mutex mutex;
  std::condition_variable cv;
};

// Signalled once its thread has ended, and then for good.
class ThreadObject final : public WaitableObject {
 public:
  ThreadObject() : WaitableObject(KernelObjectKind::Thread) {}
  bool TakeSignal() override { return ended; }

  bool ended = false;
  DWORD exitCode = 0;
};
