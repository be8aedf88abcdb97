// A recording window class: every message a window of it receives, as "name(hwnd-tag)" lines.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/user.h"

// One instance serves all windows of the class, because a window procedure has no object to log
// into. The mutex is there because windows on several threads log to it.
struct Recorder {
  static Recorder& Get() {
    static Recorder r;
    return r;
  }
  std::mutex mutex;
  std::vector<std::pair<HWND, UINT>> log;
  std::map<UINT, LRESULT> answers;  // messages answered without DefWindowProc
  bool paintValidates = true;

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
    answers.clear();
    paintValidates = true;
  }
  // Keeps arrival order and repeats, so comparing with a list checks both; a null hwnd matches all
  // windows.
  std::vector<UINT> Messages(HWND hwnd, const std::vector<UINT>& interesting) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<UINT> out;
    for (auto& [h, m] : log)
      if ((!hwnd || h == hwnd) &&
          std::find(interesting.begin(), interesting.end(), m) != interesting.end())
        out.push_back(m);
    return out;
  }
  std::vector<HWND> Windows(UINT msg) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<HWND> out;
    for (auto& [h, m] : log)
      if (m == msg) out.push_back(h);
    return out;
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Recorder& r = Get();
    bool validate;
    {
      // The lock ends with this block: DefWindowProcA can send further messages into Proc on the
      // same thread, and locking the mutex again there would deadlock.
      std::lock_guard<std::mutex> lock(r.mutex);
      r.log.emplace_back(hwnd, msg);
      auto it = r.answers.find(msg);
      if (it != r.answers.end()) return it->second;
      validate = r.paintValidates;
    }
    if (msg == WM_PAINT && !validate) return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  static const char* ClassName() {
    static const char* name = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "QfRecorder";
      // Room for two 8-byte values; the window tests rely on this size.
      wc.cbWndExtra = 16;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
      RegisterClassA(&wc);
      return "QfRecorder";
    }();
    return name;
  }
};
