// Scroll-bar values: storage and clamping for the window bars and scroll-bar controls. A window
// bar appearing or disappearing changes the client area.
#include <algorithm>

#include "state.h"

namespace {
// Under the lock: the bar's values, or null for a bad window or bar.
ScrollValues* BarLocked(HWND hwnd, int bar) {
  // The pointer returned leads into the Window itself, so it may be used only while the caller
  // holds the lock.
  Window* w = FindWindowLocked(hwnd);
  if (!w || bar < SB_HORZ || bar > SB_CTL) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return &w->scroll[bar];
}

int ClampPos(const ScrollValues& s, int pos) {
  // The last position is where the page still ends at max: range 0 to 99 with page 10 stops at 90,
  // and page 0 allows 99. The wide type avoids overflow near the int limits.
  long long top = static_cast<long long>(s.max) - (s.page ? static_cast<long long>(s.page) - 1 : 0);
  // A page larger than the range would put top below min, and std::clamp requires ordered bounds.
  top = std::max<long long>(top, s.min);
  return static_cast<int>(std::clamp<long long>(pos, s.min, top));
}

// Shows or hides a window bar through its style; the frame change recomputes the client.
void ShowBar(HWND hwnd, int bar, bool show) {
  if (bar == SB_CTL) return;
  DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    // A bar already in the wanted state causes no frame change.
    if (!w || ((w->style & flag) != 0) == show) return;
    w->style = show ? w->style | flag : w->style & ~flag;
  }
  // Called after the block above has released the lock. The flags leave position, size, order and
  // activation alone, so only the frame is recomputed.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
  // The structure is also accepted without its last int, the track position, which this function
  // does not read.
  if (!info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int)))
    return 0;
  bool show, hide;
  int pos;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    ScrollValues* s = BarLocked(hwnd, bar);
    if (!s) return 0;
    if (info->fMask & SIF_RANGE) {
      s->min = info->nMin;
      // A reversed range collapses to the single value nMin.
      s->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) {
      // Counts both ends, so 0 to 99 holds 100 values and the page is cut to 100 at most.
      long long range = static_cast<long long>(s->max) - s->min + 1;
      s->page = static_cast<UINT>(std::min<long long>(info->nPage, range));
    }
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    // Runs even when no position was given, because a new range or page can strand the old one:
    // with page 10, position 80 becomes 40 when max drops from 99 to 49.
    s->pos = ClampPos(*s, s->pos);
    // A bar is needed only if the page does not cover the whole range: for 0 to 99, page 99 needs
    // one and page 100 does not.
    bool needed = s->max > s->min && (s->page == 0 || static_cast<long long>(s->page) <= static_cast<long long>(s->max) - s->min);
    Window* w = FindWindowLocked(hwnd);
    DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    bool shown = bar != SB_CTL && (w->style & flag);
    // Visibility changes only when this call set the range or page; moving the position alone
    // never shows or hides a bar. SIF_DISABLENOSCROLL keeps an unneeded bar in place.
    show = bar != SB_CTL && needed && !shown && (info->fMask & (SIF_RANGE | SIF_PAGE));
    hide = bar != SB_CTL && !needed && shown && !(info->fMask & SIF_DISABLENOSCROLL) &&
           (info->fMask & (SIF_RANGE | SIF_PAGE));
    pos = s->pos;
  }
  // ShowBar takes the mutex itself, so it runs after the block above has ended, using the
  // decisions copied out of it.
  if (show) ShowBar(hwnd, bar, true);
  if (hide) ShowBar(hwnd, bar, false);
  return pos;
}

// Writes only the fields named in fMask and leaves the others as the caller had them.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info) return FALSE;
  std::lock_guard<std::mutex> lock(User().mutex);
  ScrollValues* s = BarLocked(hwnd, bar);
  if (!s) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
  std::lock_guard<std::mutex> lock(User().mutex);
  ScrollValues* s = BarLocked(hwnd, bar);
  if (!s) return 0;
  int old = s->pos;
  // The stored value may differ from the request, as it is limited to the range and page; the
  // caller gets the previous position.
  s->pos = ClampPos(*s, pos);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  std::lock_guard<std::mutex> lock(User().mutex);
  ScrollValues* s = BarLocked(hwnd, bar);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  // Only SIF_RANGE is set, so the zero page and position are ignored. SetScrollInfo still limits
  // the current position to the new range and may show or hide the bar.
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  if (!IsWindow(hwnd)) return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_BOTH) {
    ShowBar(hwnd, SB_HORZ, show);
    ShowBar(hwnd, SB_VERT, show);
  } else if (bar == SB_CTL) {
    // A scroll-bar control is a window of its own, so the window itself is shown or hidden instead
    // of a style bit.
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
  } else {
    ShowBar(hwnd, bar, show);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  // SB_BOTH covers the two window bars but not the control's values. The arrow flags are stored as
  // given, replacing the earlier ones.
  for (int b = SB_HORZ; b <= SB_CTL; ++b)
    if (static_cast<UINT>(b) == bar || (bar == SB_BOTH && b != SB_CTL)) w->scroll[b].disabled = arrows;
  return TRUE;
}
