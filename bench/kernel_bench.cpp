// Benchmarks of the kernel's synchronisation as the list controls and workers use it: entering
// and leaving a critical section nobody else holds (every list message does), an interlocked
// increment, and a round trip of two threads through two semaphores (a worker woken per request).
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/kernel/kernel.h"

namespace {

void BM_EnterLeaveUncontended(benchmark::State& state) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  for (auto _ : state) {
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
  }
  DeleteCriticalSection(&cs);
}
BENCHMARK(BM_EnterLeaveUncontended);

void BM_EnterLeaveRecursive(benchmark::State& state) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  for (auto _ : state) {
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
  }
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}
BENCHMARK(BM_EnterLeaveRecursive);

void BM_InterlockedIncrement(benchmark::State& state) {
  LONG volatile counter = 0;
  for (auto _ : state) benchmark::DoNotOptimize(InterlockedIncrement(&counter));
}
BENCHMARK(BM_InterlockedIncrement);

// One iteration is a round trip: this thread releases ping, the partner takes it and releases
// pong, this thread takes pong.
void BM_SemaphorePingPong(benchmark::State& state) {
  HANDLE ping = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  HANDLE pong = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  std::atomic<bool> stop{false};
  std::thread partner([&] {
    for (;;) {
      WaitForSingleObject(ping, INFINITE);
      if (stop) break;
      ReleaseSemaphore(pong, 1, nullptr);
    }
  });
  for (auto _ : state) {
    ReleaseSemaphore(ping, 1, nullptr);
    WaitForSingleObject(pong, INFINITE);
  }
  stop = true;
  ReleaseSemaphore(ping, 1, nullptr);
  partner.join();
  CloseHandle(ping);
  CloseHandle(pong);
}
BENCHMARK(BM_SemaphorePingPong)->UseRealTime();

}  // namespace
