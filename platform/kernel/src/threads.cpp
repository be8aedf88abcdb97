// Threads of the layer: CreateThread on POSIX threads with stacks of at least 8 MiB, thread ids
// for every thread, and the thread-exit hooks through which other areas (the window manager)
// clean up after an ending thread.
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/kernel/layer.h"
#include "platform/kernel/threads.h"
#include "waitable.h"

namespace {

// The callers' stack sizes (4 KiB to 128 KiB) are commit hints under a 1 MiB reserve where they
// were written; as hard limits they would overflow, above all in the sanitizer build.
constexpr SIZE_T kMinimumStack = 8u << 20;

struct HookList {
  std::mutex lock;
  std::vector<ThreadExitHook> hooks;
};

// Never destroyed: threads end, and run the hooks, until the process is gone.
HookList& Hooks() {
  static HookList* list = new HookList;
  return *list;
}

void RunThreadExitHooks(DWORD threadId) {
  std::vector<ThreadExitHook> hooks;
  {
    HookList& list = Hooks();
    std::lock_guard<std::mutex> guard(list.lock);
    hooks = list.hooks;
  }
  for (ThreadExitHook hook : hooks) hook(threadId);
}

std::atomic<DWORD> g_nextThreadId{1};

DWORD NewThreadId() {
  DWORD id;
  do {
    id = g_nextThreadId.fetch_add(1);
  } while (id == 0);
  return id;
}

// The id is plain thread-local data, so it stays readable while thread-local objects are
// destroyed (when the hooks of a thread not started by CreateThread run).
thread_local DWORD t_threadId = 0;

// Runs the hooks when a thread that was not started by CreateThread ends.
struct ThreadExitGuard {
  ~ThreadExitGuard() {
    if (armed) RunThreadExitHooks(t_threadId);
  }
  bool armed = false;
};
thread_local ThreadExitGuard t_exitGuard;

struct StartBlock {
  std::shared_ptr<ThreadObject> thread;
  LPTHREAD_START_ROUTINE routine;
  LPVOID parameter;
  DWORD id;
};

void* ThreadMain(void* argument) {
  std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(argument));
  t_threadId = start->id;
  SetLastError(ERROR_SUCCESS);
  const DWORD result = start->routine(start->parameter);
  RunThreadExitHooks(start->id);
  ThreadObject& thread = *start->thread;
  {
    std::lock_guard<std::mutex> guard(thread.mutex);
    thread.exitCode = result;
    thread.ended = true;
  }
  thread.NotifyWaiters();
  return nullptr;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

void AddThreadExitHook(ThreadExitHook hook) {
  HookList& list = Hooks();
  std::lock_guard<std::mutex> guard(list.lock);
  if (std::find(list.hooks.begin(), list.hooks.end(), hook) == list.hooks.end())
    list.hooks.push_back(hook);
}

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) {
    t_threadId = NewThreadId();
    // Touching the guard makes this thread run the hooks when it ends.
    t_exitGuard.armed = true;
  }
  return t_threadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId) {
  if ((flags & ~STACK_SIZE_PARAM_IS_A_RESERVATION) != 0) return Fail(ERROR_NOT_SUPPORTED);
  if (routine == nullptr) return Fail(ERROR_INVALID_PARAMETER);

  auto thread = std::make_shared<ThreadObject>();
  HANDLE handle = InsertKernelObject(thread);
  if (handle == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);

  const long page = sysconf(_SC_PAGESIZE);
  SIZE_T size = std::max(stackSize, kMinimumStack);
  if (page > 0) size = (size + static_cast<SIZE_T>(page) - 1) / static_cast<SIZE_T>(page) *
                       static_cast<SIZE_T>(page);
  auto* start = new StartBlock{thread, routine, parameter, NewThreadId()};
  const DWORD id = start->id;

  pthread_attr_t attributes;
  int e = pthread_attr_init(&attributes);
  if (e == 0) {
    e = pthread_attr_setstacksize(&attributes, size);
    if (e == 0) e = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t native;
    if (e == 0) e = pthread_create(&native, &attributes, ThreadMain, start);
    pthread_attr_destroy(&attributes);
  }
  if (e != 0) {
    delete start;
    RemoveKernelObject(handle);
    return Fail(e == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
  }
  if (threadId != nullptr) *threadId = id;
  return handle;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto object = FindKernelObject(handle, KernelObjectKind::Thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& thread = static_cast<ThreadObject&>(*object);
  std::lock_guard<std::mutex> guard(thread.mutex);
  *exitCode = thread.ended ? thread.exitCode : STILL_ACTIVE;
  return TRUE;
}
