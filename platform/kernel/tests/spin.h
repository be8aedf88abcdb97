// Waiting in the thread tests for another thread to reach a state, on real time with a bound,
// since the layer's clock may be frozen by the test.
#pragma once

#include <chrono>
#include <thread>

// Polls condition until it holds or ten real seconds passed; returns its last answer.
template <typename Condition>
bool SpinUntil(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Gives a faulty wait a moment (real time) to end early where the test expects it to go on.
inline void GraceForEarlyWakeUps() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
