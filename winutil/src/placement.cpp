// Placement helpers over window handles; the window manager does the work, these only read
// rectangles and call SetWindowPos.
#include "winutil/placement.h"

#include "platform/base/rect.h"

namespace {

// The parent of a child window, or NULL for a top-level one. GetParent answers the owner of an
// owned top-level window, whose coordinates are screen coordinates all the same.
HWND ParentOfChild(HWND hwnd) {
  if (!(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & WS_CHILD)) return nullptr;
  return GetParent(hwnd);
}

}  // namespace

// A failed call gives {0, 0}, which a caller cannot tell from a window whose corner really is at
// the screen's origin.
POINT GetWindowOrigin(HWND hwnd) {
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return POINT{0, 0};
  return POINT{r.left, r.top};
}

// FALSE has two meanings: on a failure *rect is left alone, while for a top-level window it is
// filled, in screen coordinates.
BOOL GetWindowRectInParent(HWND hwnd, RECT* rect) {
  RECT r;
  if (!rect || !GetWindowRect(hwnd, &r)) return FALSE;
  HWND parent = ParentOfChild(hwnd);
  // The RECT is passed as its two corner points, so both move from screen coordinates into the
  // parent's client area.
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
  *rect = r;
  return parent ? TRUE : FALSE;
}

BOOL GetDlgItemRect(HWND dialog, int id, RECT* rect) {
  if (!dialog || !rect) return FALSE;
  HWND item = GetDlgItem(dialog, id);
  RECT r;
  if (!item || !GetWindowRect(item, &r)) return FALSE;
  MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&r), 2);
  *rect = r;
  return TRUE;
}

BOOL MoveDlgItemOnto(HWND dialog, int id, int ontoId) {
  if (!dialog) return FALSE;
  HWND item = GetDlgItem(dialog, id);
  RECT onto;
  if (!item || !GetDlgItemRect(dialog, ontoId, &onto)) return FALSE;
  return MoveWindow(item, onto.left, onto.top, onto.right - onto.left, onto.bottom - onto.top,
                    TRUE);
}

BOOL MoveWindowTo(HWND hwnd, int x, int y, BOOL relative) {
  if (!IsWindow(hwnd)) return FALSE;
  if (relative) {
    RECT r{};
    // The result is ignored because a top-level window answers FALSE too, with r filled. If the
    // rectangle can't be read, r stays zero. A child at (10, 20) moved by (5, -5) goes to (15,
    // 15).
    GetWindowRectInParent(hwnd, &r);
    x += r.left;
    y += r.top;
  }
  return SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

BOOL SizeWindowTo(HWND hwnd, int width, int height, BOOL relative) {
  if (relative) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return FALSE;
    width += r.right - r.left;
    height += r.bottom - r.top;
  } else if (!IsWindow(hwnd)) {
    return FALSE;
  }
  return SetWindowPos(hwnd, nullptr, 0, 0, width, height,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void GetMonitorRectOfRect(const RECT* rect, RECT* monitor) {
  if (!monitor) return;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A rectangle that touches no monitor gives NULL, as a null rect does, and ends at the primary
  // screen's size below.
  HMONITOR m = rect ? MonitorFromRect(rect, MONITOR_DEFAULTTONULL) : nullptr;
  if (m && GetMonitorInfoA(m, &info)) {
    *monitor = info.rcMonitor;
    return;
  }
  SetRect(monitor, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

HWND FindDeepestChildAt(POINT point, HWND start, BOOL visibleOnly) {
  if (start && !IsWindow(start)) return nullptr;
  HWND current = start;
  HWND child = nullptr;
  // Each call goes on behind child in Z order; a NULL current means the top-level windows. If no
  // child holds the point, start itself is the answer, without a check that it holds the point.
  while ((child = FindWindowExA(current, child, nullptr, nullptr)) != nullptr) {
    if (visibleOnly && !(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)) & WS_VISIBLE))
      continue;
    RECT r;
    if (GetWindowRect(child, &r) && PtInRect(&r, point)) {
      current = child;
      child = nullptr;  // search the hit window's children from their topmost
    }
  }
  return current;
}
