// The write recorder that tests install to watch how callers block their writes.
#include "testhooks.h"

#include <atomic>
#include <mutex>

#include "platform/kernel/testing.h"

namespace {
std::atomic<bool> g_recording{false};
std::mutex g_recorderLock;
WriteRecorder g_recorder = nullptr;
void* g_recorderContext = nullptr;
}  // namespace

void SetWriteRecorderForTesting(WriteRecorder recorder, void* context) {
  std::lock_guard<std::mutex> guard(g_recorderLock);
  g_recorder = recorder;
  g_recorderContext = context;
  g_recording.store(recorder != nullptr, std::memory_order_relaxed);
}

void NoteWriteForTesting(DWORD size) {
  if (!g_recording.load(std::memory_order_relaxed)) return;
  WriteRecorder recorder;
  void* context;
  {
    std::lock_guard<std::mutex> guard(g_recorderLock);
    recorder = g_recorder;
    context = g_recorderContext;
  }
  // Called outside the lock: a recorder may act on the layer (set a cancel byte, end the process).
  if (recorder != nullptr) recorder(context, size);
}
