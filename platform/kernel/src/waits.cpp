// WaitForSingleObject over threads and semaphores, the wait for several of them together with a
// condition of another area, and the semaphores themselves. A finite wait ends at its deadline
// on the tick clock, so tests run the callers' time-outs on a frozen clock.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/kernel/layer.h"
#include "platform/kernel/threads.h"
#include "waitable.h"

namespace {

// Lets a thread sleep until an object can be taken, a caller's condition holds or a deadline
// passes. Testing and taking are one step: TakeSignal runs under the object's mutex and lowers a
// semaphore's count as it succeeds, so each success must end a wait. A wait on one object sleeps
// on that object's own condition variable, while a combined wait registers a watcher with every
// object and sleeps on the caller's. ReleaseSemaphore raises the count first and then wakes both
// sorts through NotifyWaiters.
class SemaphoreObject final : public WaitableObject {
 public:
  SemaphoreObject(LONG initial, LONG maximum)
      : WaitableObject(KernelObjectKind::Semaphore), count(initial), maximum(maximum) {}
  bool TakeSignal() override {
    if (count == 0) return false;
    --count;
    return true;
  }

  LONG count;
  const LONG maximum;
};

// The kind is checked before the downcast, which is valid only for these two kinds. The shared
// pointer returned keeps the object alive for as long as the wait holds it.
std::shared_ptr<WaitableObject> FindWaitable(HANDLE handle) {
  std::shared_ptr<KernelObject> object = FindAnyKernelObject(handle);
  if (!object) return nullptr;
  const KernelObjectKind kind = object->kind();
  if (kind != KernelObjectKind::Thread && kind != KernelObjectKind::Semaphore) return nullptr;
  return std::static_pointer_cast<WaitableObject>(object);
}

}  // namespace

void WaitableObject::NotifyWaiters() {
  cv.notify_all();
  // Held through the whole loop, so RemoveWatcher cannot return while a watcher, which lives on
  // the waiting thread's stack, is still being notified.
  std::lock_guard<std::mutex> guard(watchLock);
  for (ObjectWatcher* w : watchers) {
    std::lock_guard<std::mutex> watcherGuard(*w->mutex);
    w->cv->notify_all();
  }
}

void WaitableObject::AddWatcher(ObjectWatcher* watcher) {
  std::lock_guard<std::mutex> guard(watchLock);
  watchers.push_back(watcher);
}

void WaitableObject::RemoveWatcher(ObjectWatcher* watcher) {
  std::lock_guard<std::mutex> guard(watchLock);
  auto it = std::find(watchers.begin(), watchers.end(), watcher);
  if (it != watchers.end()) watchers.erase(it);
}

// Enters and returns with lock held, on failure too, but releases it in between, so the caller
// must look again at whatever it protects. With a count of 0 it waits for the condition alone.
DWORD WaitForObjectsOrCondition(DWORD count, const HANDLE* handles, ULONGLONG deadline,
                                std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                bool (*ready)(void* context), void* context) {
  std::vector<std::shared_ptr<WaitableObject>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<WaitableObject> object = handles ? FindWaitable(handles[i]) : nullptr;
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  ObjectWatcher self{lock.mutex(), &cv};
  // Registering takes watchLock, which comes before the caller's mutex in the lock order. The
  // watchers are in place before the first test, so a later change finds them.
  lock.unlock();
  for (auto& object : objects) object->AddWatcher(&self);
  lock.lock();
  DWORD result = WAIT_TIMEOUT;
  // Under the caller's lock: the objects in order, then the caller's condition.
  auto satisfied = [&] {
    // The lowest index wins and the search stops there, leaving later semaphores untouched. With
    // two objects the second gives WAIT_OBJECT_0 + 1 and the condition WAIT_OBJECT_0 + 2.
    for (DWORD i = 0; i < count; ++i) {
      std::lock_guard<std::mutex> guard(objects[i]->mutex);
      if (objects[i]->TakeSignal()) {
        result = WAIT_OBJECT_0 + i;
        return true;
      }
    }
    if (ready(context)) {
      result = WAIT_OBJECT_0 + count;
      return true;
    }
    return false;
  };
  WaitForClockDeadline(lock, cv, deadline, satisfied);
  lock.unlock();
  for (auto& object : objects) object->RemoveWatcher(&self);
  lock.lock();
  return result;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeout) {
  // Fixed before the lookup and the locking, so their time counts towards the time-out.
  const ULONGLONG deadline = ClockDeadlineAfter(timeout);
  std::shared_ptr<WaitableObject> object = FindWaitable(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  std::unique_lock<std::mutex> lock(object->mutex);
  if (object->TakeSignal()) return WAIT_OBJECT_0;
  if (timeout == 0) return WAIT_TIMEOUT;
  WaitableObject* o = object.get();
  return WaitForClockDeadline(lock, o->cv, deadline, [o] { return o->TakeSignal(); })
             ? WAIT_OBJECT_0
             : WAIT_TIMEOUT;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount,
                        LPCSTR name) {
  if (name != nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE handle = InsertKernelObject(std::make_shared<SemaphoreObject>(initialCount, maximumCount));
  if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

BOOL ReleaseSemaphore(HANDLE handle, LONG count, LPLONG previousCount) {
  std::shared_ptr<KernelObject> object = FindKernelObject(handle, KernelObjectKind::Semaphore);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (count < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& semaphore = static_cast<SemaphoreObject&>(*object);
  {
    std::lock_guard<std::mutex> guard(semaphore.mutex);
    // Subtracting avoids the overflow that adding could cause. With a maximum of 5 and a count of
    // 3, releasing 2 fits, while releasing 3 is refused and changes nothing.
    if (count > semaphore.maximum - semaphore.count) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (previousCount != nullptr) *previousCount = semaphore.count;
    semaphore.count += count;
  }
  // Called after the guard's block has ended, because the object's mutex comes last in the lock
  // order.
  semaphore.NotifyWaiters();
  return TRUE;
}
