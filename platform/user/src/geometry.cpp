// Window geometry: rectangles, coordinate mapping, SetWindowPos, ShowWindow, and the default
// window procedure's share of them.
#include <algorithm>
#include <cstring>

#include "state.h"

namespace {
// Internal WINDOWPOS flags: the client area kept its size or place.
constexpr UINT kNoClientSize = 0x0800;
// SetWindowPos sets these two bits on the WINDOWPOS it sends with WM_WINDOWPOSCHANGED, and
// DefaultGeometry reads them there to decide whether WM_SIZE and WM_MOVE follow.
constexpr UINT kNoClientMove = 0x1000;

// Under the lock: moves w in its sibling list according to insertAfter.
void ReorderLocked(Window* w, HWND insertAfter) {
  // Children are ordered in their parent's list, parentless windows in the shared top-level list.
  // The front of a list is the top of the z-order.
  std::vector<HWND>& s = w->parent ? FindWindowLocked(w->parent)->children : User().topLevel;
  // Taking the handle out first keeps it from appearing twice, and the iterators below are
  // computed on the shortened list.
  s.erase(std::remove(s.begin(), s.end(), w->handle), s.end());
  auto topmost = [](HWND h) {
    Window* o = FindWindowLocked(h);
    return o && (o->exStyle & WS_EX_TOPMOST);
  };
  if (insertAfter == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
    s.insert(s.begin(), w->handle);
  } else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_TOP) {
    if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    auto it = s.begin();
    // A window that is not topmost goes behind the leading run of topmost ones: inserting w into
    // [T1, T2, A] gives [T1, T2, w, A]. A topmost window goes to the very front.
    if (!(w->exStyle & WS_EX_TOPMOST))
      while (it != s.end() && topmost(*it)) ++it;
    s.insert(it, w->handle);
  } else if (insertAfter == HWND_BOTTOM) {
    // The topmost bit has to go along with the move, or a topmost window would lie behind ordinary
    // ones, out of reach of the scan for the leading topmost run.
    w->exStyle &= ~WS_EX_TOPMOST;
    s.push_back(w->handle);
  } else {
    // The remaining case is a sibling handle: w goes directly behind it, and w's topmost bit stays
    // as it was. If the sibling has left the list by now, w goes to the front.
    auto it = std::find(s.begin(), s.end(), insertAfter);
    s.insert(it == s.end() ? s.begin() : it + 1, w->handle);
  }
}
}  // namespace

// A child's rect is stored relative to its parent's client origin, a top-level window's in screen
// coordinates. With a parent client origin of (300,200), a child at (10,20,110,70) is reported as
// (310,220,410,270).
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return FALSE;
  POINT o{0, 0};
  if (w->parent)
    if (Window* p = FindWindowLocked(w->parent)) o = ClientOriginLocked(p);
  *rect = w->rect;
  OffsetRect(rect, o.x, o.y);
  return TRUE;
}

// The stored client rectangle is relative to the window's own corner, so just its size is
// returned, starting at 0,0. The size is clamped because RecalcClient stores whatever
// WM_NCCALCSIZE left, which may be inverted.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return FALSE;
  *rect = RECT{0, 0, std::max(0, static_cast<int>(w->client.right - w->client.left)),
               std::max(0, static_cast<int>(w->client.bottom - w->client.top))};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  POINT o = ClientOriginLocked(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

// Inverse of ClientToScreen: both use the same origin, so mapping a point there and back restores
// it as long as the window stays put.
BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  POINT o = ClientOriginLocked(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  std::lock_guard<std::mutex> lock(User().mutex);
  POINT a{0, 0}, b{0, 0};
  // A null handle or the desktop leaves the origin at 0,0, which makes that side screen
  // coordinates.
  if (from && from != GetDesktopWindow()) {
    Window* w = FindWindowOrFail(from);
    if (!w) return 0;
    a = ClientOriginLocked(w);
  }
  if (to && to != GetDesktopWindow()) {
    Window* w = FindWindowOrFail(to);
    if (!w) return 0;
    b = ClientOriginLocked(w);
  }
  // One offset serves all points. From origin (100,50) to origin (30,80) it is (70,-30), so the
  // point (5,5) becomes (75,-25).
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The offset is packed into two 16-bit halves, so larger values are cut. Two windows with the
  // same origin give 0, the same value as a failure.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Runs the frame part of WM_NCCALCSIZE backwards: from a wanted client rectangle outwards to the
// window rectangle. Scroll bars are not added, so a caller using WS_VSCROLL or WS_HSCROLL must
// allow for them.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT f = FrameOf(style, exStyle);
  rect->left -= f.left;
  rect->top -= f.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

// Asks the window procedure for the client area and stores the answer. The lock is released around
// CallProc because the handlers, DefaultGeometry among them, take the same non-recursive mutex.
void RecalcClient(HWND hwnd, bool sendSize) {
  RECT r;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    r = w->rect;
  }
  RECT window = r;
  // The three rectangles start out as the current window rectangle; the procedure shrinks the
  // first, which is the one read back.
  NCCALCSIZE_PARAMS p{{r, r, r}, nullptr};
  WINDOWPOS wp{hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, 0};
  p.lppos = &wp;
  CallProc(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
  RECT client = p.rgrc[0];
  // The client area is kept relative to the window's corner, so a plain move leaves it valid.
  // Window (100,100,400,300) with client (104,123,396,296) is stored as (4,23,296,196).
  OffsetRect(&client, -window.left, -window.top);
  SIZE oldSize, newSize{client.right - client.left, client.bottom - client.top};
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    // Looked up again, since the procedure may have destroyed the window while the lock was free.
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    oldSize = SIZE{w->client.right - w->client.left, w->client.bottom - w->client.top};
    w->client = client;
  }
  // SetWindowPos passes false here because its own WM_WINDOWPOSCHANGED leads DefaultGeometry to
  // send WM_SIZE; sending it here too would deliver it twice.
  if (sendSize && (oldSize.cx != newSize.cx || oldSize.cy != newSize.cy)) {
    InvalidateRect(hwnd, nullptr, TRUE);
    CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(std::max(0L, static_cast<long>(newSize.cx)),
                                                    std::max(0L, static_cast<long>(newSize.cy))));
  }
}

// Works in a fixed order: snapshot the old state, let the procedure adjust the request, commit it
// under the lock, update the native window, recompute the client area, invalidate, and report the
// result. Messages and display calls run without the lock.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  RECT oldRect, oldClient;
  bool wasVisible;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowOrFail(hwnd);
    if (!w) return FALSE;
    oldRect = w->rect;
    oldClient = w->client;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    // The old values are filled in before WM_WINDOWPOSCHANGING, so the handler sees real
    // coordinates. The code below compares rectangles instead of testing these flags, so a handler
    // that changes wp.x moves the window even under SWP_NOMOVE.
    if (flags & SWP_NOMOVE) {
      wp.x = oldRect.left;
      wp.y = oldRect.top;
    }
    if (flags & SWP_NOSIZE) {
      wp.cx = oldRect.right - oldRect.left;
      wp.cy = oldRect.bottom - oldRect.top;
    }
    // A sibling must exist and share the parent. This is checked before the first message, so a
    // refused call changes nothing.
    if (insertAfter && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
        insertAfter != HWND_NOTOPMOST && !(flags & SWP_NOZORDER)) {
      Window* a = FindWindowLocked(insertAfter);
      if (!a || a->parent != w->parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
      }
    }
  }
  if (!(flags & SWP_NOSENDCHANGING))
    CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  // From here on wp counts, not the arguments, as the handler may have rewritten it. Negative
  // sizes collapse to zero: x = 10 with cx = -5 gives left = right = 10.
  RECT newRect{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  bool sized = newRect.right - newRect.left != oldRect.right - oldRect.left ||
               newRect.bottom - newRect.top != oldRect.bottom - oldRect.top;
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  // Just real transitions count, so showing a window that is already visible touches neither its
  // style nor the native window.
  bool show = (wp.flags & SWP_SHOWWINDOW) && !wasVisible;
  bool hide = (wp.flags & SWP_HIDEWINDOW) && wasVisible;
  NativeWindowId native = 0;
  HWND parent = nullptr;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    w->rect = newRect;
    if (!(wp.flags & SWP_NOZORDER)) ReorderLocked(w, wp.hwndInsertAfter);
    if (show) w->style |= WS_VISIBLE;
    if (hide) w->style &= ~WS_VISIBLE;
    native = w->native;
    parent = w->parent;
    // Child windows draw into their top-level window's buffer, so that is the one to resize,
    // together with the rectangle and under the same lock.
    if (!parent && sized) ResizeBufferLocked(w);
  }
  if (native) {
    // Moving comes before showing, so a hidden native window appears at its new place.
    if (moved || sized) OpenDisplay()->MoveNativeWindow(native, newRect);
    if (show || hide) OpenDisplay()->ShowNativeWindow(native, show);
  }
  RECT newClient = oldClient;
  // A pure move skips this, because the client area is stored relative to the window.
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    RecalcClient(hwnd, false);
    std::lock_guard<std::mutex> lock(User().mutex);
    if (Window* w = FindWindowLocked(hwnd)) newClient = w->client;
  }
  bool clientSized = newClient.right - newClient.left != oldClient.right - oldClient.left ||
                     newClient.bottom - newClient.top != oldClient.bottom - oldClient.top;
  bool clientMoved = moved || newClient.left != oldClient.left || newClient.top != oldClient.top;
  if (!(wp.flags & SWP_NOREDRAW)) {
    if (show || ((sized || (wp.flags & SWP_FRAMECHANGED)) && !hide))
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // The parent must repaint both the vacated and the newly covered area: a child going from
    // (0,0,50,50) to (30,0,80,50) invalidates (0,0,80,50) in the parent's client coordinates.
    if (parent && (hide || moved || sized)) {
      RECT r;
      UnionRect(&r, &oldRect, &newRect);
      InvalidateRect(parent, &r, TRUE);
    }
  }
  WINDOWPOS changed = wp;
  // Bits passed in by the caller or set by the handler are cleared first, so the comparison above
  // alone decides.
  changed.flags &= ~(kNoClientSize | kNoClientMove);
  if (!clientSized) changed.flags |= kNoClientSize;
  if (!clientMoved) changed.flags |= kNoClientMove;
  CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL IsZoomed(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_MAXIMIZE) != 0; }
BOOL IsIconic(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0; }

BOOL ShowWindow(HWND hwnd, int cmd) {
  DWORD style;
  RECT target{}, normal{};
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowOrFail(hwnd);
    if (!w) return FALSE;
    style = w->style;
    normal = w->normal;
    // A child is maximized or minimized within its parent's client area; a top-level window gets
    // the first monitor's work area further down.
    if (w->parent) {
      Window* p = FindWindowLocked(w->parent);
      target = RECT{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    }
  }
  bool wasVisible = (style & WS_VISIBLE) != 0;
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    CallProc(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  DWORD state = 0;
  bool change = false;
  switch (cmd) {
    case SW_SHOWMAXIMIZED:
      state = WS_MAXIMIZE;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      state = WS_MINIMIZE;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      state = 0;
      change = (style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0;
      break;
    // Other commands keep the current maximized or minimized state and merely make the window
    // visible.
    default:
      state = style & (WS_MAXIMIZE | WS_MINIMIZE);
      break;
  }
  change = change || state != (style & (WS_MAXIMIZE | WS_MINIMIZE));
  if (!wasVisible) CallProc(hwnd, WM_SHOWWINDOW, TRUE, 0);
  UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE;
  RECT r = normal;
  if (change) {
    {
      std::lock_guard<std::mutex> lock(User().mutex);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return FALSE;
      // The normal rectangle is saved just when leaving the normal state. Going from maximized to
      // minimized therefore keeps the original rectangle for a later restore.
      if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normal = w->rect;
      r = w->normal;
      // The state bits must be in place before SetWindowPos, whose WM_WINDOWPOSCHANGED reads them
      // to choose between SIZE_MAXIMIZED, SIZE_MINIMIZED and SIZE_RESTORED.
      w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | state;
      if (!w->parent) {
        std::vector<DisplayMonitor> m = CurrentMonitors();
        target = m.front().work;
      }
    }
    if (state == WS_MAXIMIZE) {
      RECT f = FrameOf(style, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
      r = RECT{target.left - f.left, target.top - f.left, target.right + f.right, target.bottom + f.bottom};
    } else if (state == WS_MINIMIZE) {
      // With a target bottom of 600 and the metrics 160 and 24 this is (0,576,160,600), the lower
      // left corner.
      r = RECT{0, target.bottom - GetSystemMetrics(SM_CYMINIMIZED), GetSystemMetrics(SM_CXMINIMIZED),
               target.bottom};
    }
    // Forces the client area to be recomputed even if the size happens to stay the same.
    flags |= SWP_FRAMECHANGED;
  } else {
    flags |= SWP_NOMOVE | SWP_NOSIZE;
    if (wasVisible) return TRUE;
  }
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  return wasVisible;
}

// The default procedure's geometry and text: the frame, WM_SIZE/WM_MOVE after a change, text.
LRESULT DefaultGeometry(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (msg) {
    case WM_NCCALCSIZE: {
      // lParam may point to a RECT or to NCCALCSIZE_PARAMS. The latter begins with rgrc[0], so one
      // cast serves both and wParam is not needed.
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      DWORD style, exStyle;
      bool hbar = false, vbar = false;
      {
        std::lock_guard<std::mutex> lock(User().mutex);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return 0;
        style = w->style;
        exStyle = w->exStyle;
        vbar = (style & WS_VSCROLL) != 0;
        hbar = (style & WS_HSCROLL) != 0;
      }
      RECT f = FrameOf(style, exStyle);
      r->left += f.left;
      r->top += f.top;
      r->right -= f.right;
      r->bottom -= f.bottom;
      if (vbar) r->right -= GetSystemMetrics(SM_CXVSCROLL);
      if (hbar) r->bottom -= GetSystemMetrics(SM_CYHSCROLL);
      // A window smaller than its frame gets an empty client area instead of an inverted one.
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      (void)wParam;
      return 0;
    }
    // A window procedure that handles this message without passing it on gets no WM_SIZE or
    // WM_MOVE from SetWindowPos.
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      RECT rc{};
      POINT origin{};
      DWORD style = 0;
      {
        std::lock_guard<std::mutex> lock(User().mutex);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return 0;
        rc = w->client;
        // This is in screen coordinates for a top-level window and in the parent's client
        // coordinates for a child.
        origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
        style = w->style;
      }
      if (!(wp->flags & kNoClientSize)) {
        WPARAM kind = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        CallProc(hwnd, WM_SIZE, kind, MAKELONG(rc.right - rc.left, rc.bottom - rc.top));
      }
      if (!(wp->flags & kNoClientMove)) CallProc(hwnd, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
      return 0;
    }
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName) {
        std::lock_guard<std::mutex> lock(User().mutex);
        if (Window* w = FindWindowLocked(hwnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> lock(User().mutex);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return FALSE;
      w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      return TRUE;
    }
    case WM_GETTEXT: {
      // A zero size has to be refused here, since wParam - 1 below would wrap to a huge count.
      if (!lParam || wParam == 0) return 0;
      std::lock_guard<std::mutex> lock(User().mutex);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return 0;
      // wParam includes the terminator: with 5 and the text "Window", "Wind" is copied and 4
      // returned.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(reinterpret_cast<LPSTR>(lParam), w->text.data(), n);
      reinterpret_cast<LPSTR>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(User().mutex);
      Window* w = FindWindowLocked(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    default:
      *handled = false;
      return 0;
  }
}
