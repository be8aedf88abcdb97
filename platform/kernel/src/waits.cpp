// WaitForSingleObject over threads and semaphores, and the semaphores themselves. A finite wait
// ends at its deadline on the tick clock, so tests run the callers' time-outs on a frozen clock.
#include <memory>

#include "platform/kernel/layer.h"
#include "platform/kernel/threads.h"
#include "waitable.h"

namespace {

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

std::shared_ptr<WaitableObject> FindWaitable(HANDLE handle) {
  std::shared_ptr<KernelObject> object = FindAnyKernelObject(handle);
  if (!object) return nullptr;
  const KernelObjectKind kind = object->kind();
  if (kind != KernelObjectKind::Thread && kind != KernelObjectKind::Semaphore) return nullptr;
  return std::static_pointer_cast<WaitableObject>(object);
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD timeout) {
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
    if (count > semaphore.maximum - semaphore.count) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (previousCount != nullptr) *previousCount = semaphore.count;
    semaphore.count += count;
  }
  semaphore.cv.notify_all();
  return TRUE;
}
