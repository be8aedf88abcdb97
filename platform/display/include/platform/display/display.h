// The display interface of the window manager: native windows for top-level windows, the
// monitors, and presenting changed areas of a window's back buffer. Only the window manager
// talks to it; programs use <platform/user/user.h>.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/layer.h"

struct DisplayMonitor {
  RECT bounds;
  RECT work;
};

// A native window stands for one top-level window; its id is the display's own.
using NativeWindowId = uint32_t;

class Display {
 public:
  virtual ~Display() = default;
  // managed: the window has a caption (a window manager would frame it); else a popup.
  virtual NativeWindowId CreateNativeWindow(const RECT& bounds, bool managed) = 0;
  virtual void DestroyNativeWindow(NativeWindowId id) = 0;
  virtual void MoveNativeWindow(NativeWindowId id, const RECT& bounds) = 0;
  virtual void ShowNativeWindow(NativeWindowId id, bool visible) = 0;
  // The changed area (surface coordinates) of a window's back buffer; the surface stays the
  // caller's and is read only during the call.
  virtual void Present(NativeWindowId id, const GdiSurface& surface, const RECT& changed) = 0;
  // The first monitor is the primary one.
  virtual std::vector<DisplayMonitor> Monitors() = 0;
};

// The process's display, opened on the first call (the first top-level window): headless
// until an X11 display exists. Never null.
Display* OpenDisplay();
// Whether the display was opened.
bool DisplayIsOpen();
// How often a display was opened in this process.
int DisplayOpenCount();

// The monitor table the headless display reports, before or after it opens; an empty table
// restores one 1280x1024 monitor with a 1280x984 work area.
void SetHeadlessMonitors(const std::vector<DisplayMonitor>& monitors);
// The monitors, without opening the display (the headless table until a display opens).
std::vector<DisplayMonitor> CurrentMonitors();
