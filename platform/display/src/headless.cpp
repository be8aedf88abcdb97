// The headless display: native windows are entries in a table, presented areas are counted and
// dropped, monitors come from a table tests can set.
#include <map>
#include <mutex>

#include "platform/display/display.h"

namespace {

std::vector<DisplayMonitor> DefaultMonitors() {
  return {DisplayMonitor{{0, 0, 1280, 1024}, {0, 0, 1280, 984}}};
}

// Kept apart from the display object, so monitors can be set and read before a display opens and
// remain valid afterwards. The mutex guards both other fields.
struct HeadlessState {
  std::mutex mutex;
  std::vector<DisplayMonitor> monitors = DefaultMonitors();
  int opens = 0;
};

// The static is initialised once, even when several threads make the first call.
HeadlessState& State() {
  static HeadlessState* state = new HeadlessState;  // never destructed: atexit users may ask
  return *state;
}

// Calls with an unknown id do nothing. The window table has its own mutex; Monitors takes only the
// one in State().
class HeadlessDisplay final : public Display {
 public:
  NativeWindowId CreateNativeWindow(const RECT& bounds, bool managed) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first id is 1, and ids of destroyed windows are not handed out again unless the counter
    // wraps.
    NativeWindowId id = ++last_;
    windows_[id] = Window{bounds, managed, false};
    return id;
  }
  void DestroyNativeWindow(NativeWindowId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(id);
  }
  void MoveNativeWindow(NativeWindowId id, const RECT& bounds) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(id);
    if (it != windows_.end()) it->second.bounds = bounds;
  }
  void ShowNativeWindow(NativeWindowId id, bool visible) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(id);
    if (it != windows_.end()) it->second.visible = visible;
  }
  void Present(NativeWindowId, const GdiSurface&, const RECT&) override {}
  std::vector<DisplayMonitor> Monitors() override { return CurrentMonitors(); }

 private:
  struct Window {
    RECT bounds;
    bool managed;
    bool visible;
  };
  std::mutex mutex_;
  NativeWindowId last_ = 0;
  std::map<NativeWindowId, Window> windows_;
};

}  // namespace

Display* OpenDisplay() {
  // The initialiser runs once per process, so repeated calls return the same object and opens does
  // not grow beyond 1.
  static Display* display = [] {
    std::lock_guard<std::mutex> lock(State().mutex);
    ++State().opens;
    return static_cast<Display*>(new HeadlessDisplay);
  }();
  return display;
}

// Only reads the counter, so asking does not open the display.
bool DisplayIsOpen() { return DisplayOpenCount() > 0; }

int DisplayOpenCount() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().opens;
}

void SetHeadlessMonitors(const std::vector<DisplayMonitor>& monitors) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().monitors = monitors.empty() ? DefaultMonitors() : monitors;
}

// Returns a copy made under the lock; a later SetHeadlessMonitors does not change it.
std::vector<DisplayMonitor> CurrentMonitors() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().monitors;
}
