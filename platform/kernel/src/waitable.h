// Kernel objects that WaitForSingleObject waits for: threads and semaphores. Each keeps its
// state under its own mutex; a change that can satisfy a wait calls NotifyWaiters.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "handles.h"

// A wait for several objects, or for objects and a condition of another area: the mutex and
// condition it sleeps on.
struct ObjectWatcher {
  std::mutex* mutex;
  std::condition_variable* cv;
};

class WaitableObject : public KernelObject {
 public:
  using KernelObject::KernelObject;
  // Called with mutex held: true when a wait is satisfied now, taking what a wait takes.
  virtual bool TakeSignal() = 0;

  // Wakes every wait on the object: the single waits on cv and the watchers, each notified
  // with its own mutex taken so that none misses the change. Called without mutex held.
  void NotifyWaiters();
  void AddWatcher(ObjectWatcher* watcher);
  void RemoveWatcher(ObjectWatcher* watcher);

  std::mutex mutex;
  std::condition_variable cv;

 private:
  // Lock order: watchLock, then a watcher's mutex, then mutex. A watcher enters and leaves
  // without holding its own mutex.
  std::mutex watchLock;
  std::vector<ObjectWatcher*> watchers;
};

// Signalled once its thread has ended, and then for good.
class ThreadObject final : public WaitableObject {
 public:
  ThreadObject() : WaitableObject(KernelObjectKind::Thread) {}
  bool TakeSignal() override { return ended; }

  bool ended = false;
  DWORD exitCode = 0;
};
