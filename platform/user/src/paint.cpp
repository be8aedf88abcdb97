// Update regions, WM_PAINT, and DCs onto the top-level windows' back buffers.
#include <algorithm>
#include <map>

#include "platform/gdi/layer.h"
#include "state.h"

namespace {
// An entry lives from MakeDCLocked to ReleaseDC and tells the latter which window and buffer the
// DC drew on.
struct GivenDC {
  HWND hwnd;
  std::shared_ptr<std::vector<uint32_t>> pixels;  // kept while the DC draws on them
  HWND top;
};
// Guarded by User().mutex, which the callers already hold.
std::map<HDC, GivenDC>& GivenDCs() {
  static auto* m = new std::map<HDC, GivenDC>;
  return *m;
}
HWND gLocked = nullptr;  // LockWindowUpdate's window

// A window shows just when it and its ancestors up to the top-level window have WS_VISIBLE; an
// ancestor that cannot be found counts as hidden.
bool VisibleLocked(Window* w) {
  for (; w; w = w->parent ? FindWindowLocked(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->parent) return true;
  }
  return false;
}

// Under the lock: the window rectangle of w in its top-level window's coordinates.
RECT WindowRectInTopLocked(Window* w) {
  // The back buffer covers the whole top-level window, frame included, so that window begins at
  // 0,0.
  if (!w->parent) return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  POINT o;
  Window* parent = FindWindowLocked(w->parent);
  TopLevelOfLocked(parent, &o);
  RECT r = w->rect;
  // A child's rect counts from its parent's client area. With the parent at offset (0,0) and its
  // client area at (4,23), a child at (10,10) lands at (14,33).
  OffsetRect(&r, o.x + parent->client.left, o.y + parent->client.top);
  return r;
}

// Under the lock: where w's DC may draw, in top-level coordinates.
HRGN VisibleRegionLocked(Window* w, bool window, bool clipChildren, bool clipSiblings) {
  RECT r = WindowRectInTopLocked(w);
  if (!window) {
    RECT c = w->client;
    OffsetRect(&c, r.left, r.top);
    r = c;
  }
  // The ancestors' client areas cut a rectangle: one region is made of what is left.
  for (Window* a = w; a->parent;) {
    a = FindWindowLocked(a->parent);
    if (!a) break;
    RECT ar = WindowRectInTopLocked(a), ac = a->client;
    OffsetRect(&ac, ar.left, ar.top);
    IntersectRect(&r, &r, &ac);
  }
  HRGN rgn = CreateRectRgnIndirect(&r);
  // A hidden window or the LockWindowUpdate window, anywhere on the way up, empties the region.
  // The caller still gets a DC, but one that draws nothing.
  bool locked = false;
  for (Window* a = w; a; a = a->parent ? FindWindowLocked(a->parent) : nullptr) {
    if (a->handle == gLocked) locked = true;
    if (!(a->style & WS_VISIBLE)) locked = true;
    if (!a->parent) break;
  }
  if (locked) SetRectRgn(rgn, 0, 0, 0, 0);
  auto subtract = [&](Window* o) {
    if (!(o->style & WS_VISIBLE)) return;
    RECT orc = WindowRectInTopLocked(o);
    HRGN cut = CreateRectRgnIndirect(&orc);
    CombineRgn(rgn, rgn, cut, RGN_DIFF);
    DeleteObject(cut);
  };
  if (clipChildren)
    for (HWND c : w->children)
      if (Window* cw = FindWindowLocked(c)) subtract(cw);
  // The child list runs from top to bottom, so just the siblings before w can cover it, and the
  // loop stops at w. Top-level windows are not cut by each other, as they have separate buffers.
  if (clipSiblings && w->parent) {
    for (HWND s : FindWindowLocked(w->parent)->children) {
      if (s == w->handle) break;
      if (Window* sw = FindWindowLocked(s)) subtract(sw);
    }
  }
  // The caller owns the region and must delete it.
  return rgn;
}

// Adds region, in w's client coordinates, to w's update region; null means the whole client area.
// With children set, the visible children it touches are marked too.
void AddUpdateLocked(Window* w, HRGN region, bool erase, bool children) {
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  HRGN part = CreateRectRgnIndirect(&client);
  if (region) CombineRgn(part, part, region, RGN_AND);
  RECT partBox;
  bool empty = GetRgnBox(part, &partBox) == NULLREGION;
  if (!empty) {
    if (w->update) {
      CombineRgn(w->update, w->update, part, RGN_OR);
    } else {
      // The window takes ownership of the region. Clearing part keeps the DeleteObject at the end
      // from freeing it.
      w->update = part;
      part = nullptr;
    }
    if (erase) w->erase = true;
    // Wakes the owning thread's queue so that the new paint work is noticed.
    WakeQueueLocked(w->thread);
  }
  if (children && !empty) {
    // Each child takes the part in its own client coordinates: the region (the window's new
    // update region when it had none) moves there and back instead of being copied per child.
    HRGN shared = part ? part : w->update;
    for (HWND c : w->children) {
      Window* cw = FindWindowLocked(c);
      if (!cw || !(cw->style & WS_VISIBLE)) continue;
      // The child's client origin within w's client area, which is the shift between the two
      // coordinate systems.
      POINT o{cw->rect.left + cw->client.left, cw->rect.top + cw->client.top};
      RECT cr{o.x, o.y, o.x + cw->client.right - cw->client.left,
              o.y + cw->client.bottom - cw->client.top};
      RECT meet;
      // A cheap test against the bounding box that spares untouched children the recursion.
      if (!IntersectRect(&meet, &cr, &partBox)) continue;
      // For a child with its client origin at (30,40), the region (50,50,80,80) becomes
      // (20,10,50,40). The opposite shift after the call is essential, as shared may be w's own
      // update region.
      OffsetRgn(shared, -o.x, -o.y);
      AddUpdateLocked(cw, shared, erase, !(cw->style & WS_CLIPCHILDREN));
      OffsetRgn(shared, o.x, o.y);
    }
  }
  if (part) DeleteObject(part);
}

// Counterpart of AddUpdateLocked: null drops the whole update region. The erase flag goes just
// when nothing is left, so a remaining part still gets its background.
void RemoveUpdateLocked(Window* w, HRGN region, bool children) {
  if (w->update) {
    RECT box;
    // With a region, the comma expression first subtracts it and then tests whether anything
    // remains; without one, neither is needed.
    if (!region || (CombineRgn(w->update, w->update, region, RGN_DIFF),
                    GetRgnBox(w->update, &box) == NULLREGION)) {
      DeleteObject(w->update);
      w->update = nullptr;
      w->erase = false;
    }
  }
  w->internalPaint = false;
  if (!children) return;
  for (HWND c : w->children) {
    Window* cw = FindWindowLocked(c);
    if (!cw) continue;
    HRGN sub = nullptr;
    if (region) {
      // A child gets a shifted copy, so the caller's region stays as it was. A null region is
      // passed down as null and clears the children completely.
      sub = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(sub, region, nullptr, RGN_COPY);
      OffsetRgn(sub, -(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
    }
    RemoveUpdateLocked(cw, sub, true);
    if (sub) DeleteObject(sub);
  }
}

// A null rectangle becomes a null region, which both update functions read as the whole client
// area. A region made here belongs to the caller.
HRGN RegionOf(const RECT* rect) {
  return rect ? CreateRectRgnIndirect(rect) : nullptr;
}

// Searches depth first, a window before its children. A hidden window ends the search of its
// subtree, while one with redraw off is passed over and its children still searched. Once the
// filter window is reached, its descendants match as well.
HWND FindPaintInTreeLocked(Window* w, HWND filter, bool inFilter) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  inFilter = inFilter || !filter || w->handle == filter;
  if (inFilter && w->redraw && (w->update || w->internalPaint)) return w->handle;
  for (HWND c : w->children)
    if (Window* cw = FindWindowLocked(c))
      if (HWND h = FindPaintInTreeLocked(cw, filter, inFilter)) return h;
  return nullptr;
}
}  // namespace

HWND FindPaintLocked(DWORD thread, HWND filter) {
  for (HWND h : User().topLevel) {
    Window* w = FindWindowLocked(h);
    if (!w || w->thread != thread) continue;
    if (HWND found = FindPaintInTreeLocked(w, filter, false)) {
      Window* fw = FindWindowLocked(found);
      if (fw->thread == thread) return found;
    }
  }
  return nullptr;
}

// Also covers a WM_PAINT handler that did not call BeginPaint; its update region would otherwise
// stay and the window would be painted again and again.
void ValidateAfterPaint(HWND hwnd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  if (Window* w = FindWindowLocked(hwnd)) RemoveUpdateLocked(w, nullptr, false);
}

void ResizeBufferLocked(Window* w) {
  // At least one pixel each way, so that a window of zero size still has a buffer to draw on.
  int width = std::max<int>(1, w->rect.right - w->rect.left);
  int height = std::max<int>(1, w->rect.bottom - w->rect.top);
  // A new vector is made instead of resizing the old one, because DCs already given out hold the
  // old pixels through their shared pointer.
  auto pixels = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(width) * height,
                                                         GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
  if (w->pixels) {
    // Keeps the overlapping part row by row, as the row length differs: going from 100x50 to 80x60
    // copies 80 pixels in each of 50 rows. The rest keeps the fill colour.
    for (int y = 0; y < std::min(height, w->bufferHeight); ++y)
      std::copy_n(w->pixels->begin() + static_cast<ptrdiff_t>(y) * w->bufferWidth,
                  std::min(width, w->bufferWidth), pixels->begin() + static_cast<ptrdiff_t>(y) * width);
  }
  w->pixels = pixels;
  w->bufferWidth = width;
  w->bufferHeight = height;
  // The whole new buffer has to reach the screen.
  w->changed = RECT{0, 0, width, height};
}

void MarkChangedLocked(Window* top, const RECT& r) {
  RECT clipped;
  RECT all{0, 0, top->bufferWidth, top->bufferHeight};
  if (!IntersectRect(&clipped, &r, &all)) return;
  // Changes are gathered as one bounding box: (0,0,10,10) and (90,90,100,100) together give
  // (0,0,100,100).
  if (IsRectEmpty(&top->changed)) top->changed = clipped;
  else UnionRect(&top->changed, &top->changed, &clipped);
}

void PresentChangedLocked(DWORD thread) {
  for (HWND h : User().topLevel) {
    Window* w = FindWindowLocked(h);
    if (!w || w->thread != thread || !w->native || IsRectEmpty(&w->changed) || !w->pixels) continue;
    GdiSurface s{w->pixels->data(), w->bufferWidth, w->bufferWidth, w->bufferHeight};
    OpenDisplay()->Present(w->native, s, w->changed);
    // Cleared after presenting, so the window is skipped until something draws on it again.
    w->changed = RECT{};
  }
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}
// Leaves the children's update regions alone, unlike the invalidating calls, which reach children
// unless the window has WS_CLIPCHILDREN.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}
BOOL ValidateRgn(HWND hwnd, HRGN region) {
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  int kind = GetUpdateRgn(hwnd, r, erase);
  RECT box{};
  if (kind != ERROR) GetRgnBox(r, &box);
  DeleteObject(r);
  if (rect) *rect = box;
  return kind != ERROR && kind != NULLREGION;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  bool sendErase = false;
  int kind;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return ERROR;
    if (!w->update) {
      SetRectRgn(region, 0, 0, 0, 0);
      return NULLREGION;
    }
    kind = CombineRgn(region, w->update, nullptr, RGN_COPY);
    sendErase = erase && w->erase;
    // The flag is cleared under the lock before the message goes out, so a nested call from the
    // handler does not erase a second time.
    if (sendErase) w->erase = false;
  }
  if (sendErase) {
    HDC dc = GetDCEx(hwnd, nullptr, 0);
    SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
  }
  return kind;
}

// Painting may destroy the window, so success also requires that it still exists afterwards.
BOOL UpdateWindow(HWND hwnd) {
  return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN) ||
         !IsWindow(hwnd) ? IsWindow(hwnd) : FALSE;
}

// First changes the update regions under the lock, then sends the paint or erase messages without
// it. A region takes precedence over rect; with neither, the whole client area is meant.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  std::vector<HWND> paint;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowOrFail(hwnd);
    if (!w) return FALSE;
    bool children = (flags & RDW_ALLCHILDREN) ||
                    (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    HRGN r = region ? region : RegionOf(rect);
    if (flags & RDW_INVALIDATE) AddUpdateLocked(w, r, (flags & RDW_ERASE) && !(flags & RDW_NOERASE), children);
    if (flags & RDW_INTERNALPAINT) {
      w->internalPaint = true;
      WakeQueueLocked(w->thread);
    }
    if (flags & RDW_VALIDATE) RemoveUpdateLocked(w, r, children);
    // Deletes just the region made here from rect; one passed in stays with the caller.
    if (r && r != region) DeleteObject(r);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
      // Handles are gathered instead of pointers, because painting one window may destroy another
      // in the list.
      std::vector<Window*> tree;
      if (flags & RDW_NOCHILDREN) tree.push_back(w);
      else CollectTreeLocked(w, tree);
      for (Window* t : tree)
        if (t->update && t->redraw && VisibleLocked(t)) paint.push_back(t->handle);
    }
  }
  for (HWND h : paint) {
    if (flags & RDW_UPDATENOW) {
      SendMessageA(h, WM_PAINT, 0, 0);
      // Whatever the handler left unpainted is dropped, so the same area does not come up again as
      // a queued WM_PAINT.
      ValidateAfterPaint(h);
    } else {
      // Called for its side effect: it sends WM_ERASEBKGND if an erase is pending and leaves the
      // update region in place.
      GetUpdateRgn(h, nullptr, TRUE);
    }
  }
  return TRUE;
}

namespace {
// Under the lock: a DC of w drawing into its top-level window's back buffer; clip, when given,
// is in the buffer's coordinates and kept by the caller.
HDC MakeDCLocked(Window* w, HRGN clip, DWORD flags) {
  Window* draw = w;
  // Clipping follows the parent here, while the origin further down still comes from w.
  if (flags & DCX_PARENTCLIP)
    if (Window* p = w->parent ? FindWindowLocked(w->parent) : nullptr) draw = p;
  bool window = (flags & DCX_WINDOW) != 0;
  // The lock window is set aside while the region is computed, so a DCX_LOCKWINDOWUPDATE caller
  // can draw on it, and is restored at once.
  HWND saved = gLocked;
  if (flags & DCX_LOCKWINDOWUPDATE) gLocked = nullptr;
  HRGN visible = VisibleRegionLocked(draw, window,
                                     (flags & DCX_CLIPCHILDREN) || (draw->style & WS_CLIPCHILDREN),
                                     (flags & DCX_CLIPSIBLINGS) || (draw->style & WS_CLIPSIBLINGS));
  gLocked = saved;
  Window* top = TopLevelOfLocked(w, nullptr);
  if (!top->pixels) ResizeBufferLocked(top);
  RECT wr = WindowRectInTopLocked(w);
  POINT origin = window ? POINT{wr.left, wr.top} : POINT{wr.left + w->client.left, wr.top + w->client.top};
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)))
    CombineRgn(visible, visible, clip, (flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
  GdiSurface s{top->pixels->data(), top->bufferWidth, top->bufferWidth, top->bufferHeight};
  HDC dc = CreateSurfaceDC(s, origin, visible);
  DeleteObject(visible);
  // The stored shared pointer keeps these pixels alive even if ResizeBufferLocked replaces the
  // buffer before the DC is released.
  if (dc) GivenDCs()[dc] = GivenDC{w->handle, top->pixels, top->handle};
  return dc;
}
}  // namespace

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  // A screen DC is not entered in GivenDCs, so ReleaseDC simply deletes it.
  if (!hwnd) return CreateScreenDC();
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return nullptr;
  if (!clip || !(flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) return MakeDCLocked(w, nullptr, flags);
  // The clip region comes in screen coordinates.
  Window* top = TopLevelOfLocked(w, nullptr);
  // Works on a copy to leave the caller's region unchanged. With the top-level window at (100,50),
  // the screen point (120,80) becomes (20,30) in the buffer.
  HRGN c = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(c, clip, nullptr, RGN_COPY);
  OffsetRgn(c, -top->rect.left, -top->rect.top);
  HDC dc = MakeDCLocked(w, c, flags);
  DeleteObject(c);
  return dc;
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, hwnd ? 0 : DCX_WINDOW); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  std::lock_guard<std::mutex> lock(User().mutex);
  auto it = GivenDCs().find(dc);
  if (it != GivenDCs().end()) {
    RECT box;
    POINT origin{};
    // Must be read before the DC is deleted. Single drawing calls are not tracked, so the whole
    // clip box counts as changed.
    GetClipBox(dc, &box);
    // The clip box is in the DC's coordinates; the changed area is in the buffer's.
    if (Window* w = FindWindowLocked(it->second.hwnd)) {
      POINT offset;
      Window* top = TopLevelOfLocked(w, &offset);
      origin = POINT{offset.x + w->client.left, offset.y + w->client.top};
      OffsetRect(&box, origin.x, origin.y);
      // If the buffer was replaced while the DC was out, the drawing went to the old pixels and
      // there is nothing new to present.
      if (top->pixels == it->second.pixels) MarkChangedLocked(top, box);
    }
    GivenDCs().erase(it);
  }
  return DeleteDC(dc);
}

BOOL LockWindowUpdate(HWND hwnd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  // One window can be locked at a time; a null handle unlocks.
  if (hwnd && gLocked) return FALSE;
  if (hwnd && !FindWindowLocked(hwnd)) return FALSE;
  gLocked = hwnd;
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  bool erase;
  HDC dc;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // The window becomes valid; its update region is taken over as the DC's clip.
    HRGN update = w->update ? w->update : CreateRectRgn(0, 0, 0, 0);
    // Ownership of the region passes to this function, which deletes it once the DC is made.
    // Without a pending update an empty region is used, and the DC draws nothing.
    w->update = nullptr;
    erase = w->erase;
    w->erase = false;
    w->internalPaint = false;
    *paint = PAINTSTRUCT{};
    // rcPaint is in client coordinates, so it must be taken before the region is shifted into
    // buffer coordinates.
    GetRgnBox(update, &paint->rcPaint);
    RECT wr = WindowRectInTopLocked(w);
    OffsetRgn(update, wr.left + w->client.left, wr.top + w->client.top);
    dc = MakeDCLocked(w, update, DCX_INTERSECTRGN);
    DeleteObject(update);
  }
  paint->hdc = dc;
  paint->fErase = TRUE;
  // Sent after the lock is released, as the handler may call back into this code. A nonzero answer
  // means the background is done and turns fErase off.
  if (erase && dc) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  return dc;
}

// The update region was already cleared by BeginPaint; what remains is to release the DC, which
// marks the drawn area for presenting.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

LRESULT DefaultPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM, bool* handled) {
  *handled = true;
  switch (msg) {
    case WM_ERASEBKGND: {
      HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND));
      if (!brush) return 0;
      ULONG_PTR v = reinterpret_cast<ULONG_PTR>(brush);
      // A class may give a system colour number plus one instead of a brush: COLOR_WINDOW is 5, so
      // the value 6 leads to GetSysColorBrush(5).
      if (v <= 31) brush = GetSysColorBrush(static_cast<int>(v) - 1);
      RECT r;
      HDC dc = reinterpret_cast<HDC>(wParam);
      GetClipBox(dc, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_PAINT: {
      // Even with nothing to draw the pair is needed: BeginPaint clears the update region and has
      // the background erased.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETREDRAW: {
      std::lock_guard<std::mutex> lock(User().mutex);
      if (Window* w = FindWindowLocked(hwnd)) {
        // While redraw is off, invalid areas keep gathering but the paint search passes the window
        // over. Turning it on wakes the thread to paint what has built up.
        w->redraw = wParam != 0;
        if (w->redraw) WakeQueueLocked(w->thread);
      }
      return 0;
    }
    default:
      *handled = false;
      return 0;
  }
}

// Reads the back buffer, not the display, so drawing counts once it is made, even before it is
// presented. x and y are client coordinates; they are checked against the buffer, so a negative
// value can reach into the frame.
BOOL WindowPixel(HWND hwnd, int x, int y, COLORREF* color) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  Window* top = TopLevelOfLocked(w, nullptr);
  if (!top->pixels) return FALSE;
  RECT wr = WindowRectInTopLocked(w);
  int bx = wr.left + w->client.left + x, by = wr.top + w->client.top + y;
  if (bx < 0 || by < 0 || bx >= top->bufferWidth || by >= top->bufferHeight) return FALSE;
  // Buffer pixels hold red in the high byte and COLORREF holds it in the low one: 0x112233 is
  // returned as 0x332211.
  uint32_t p = (*top->pixels)[static_cast<size_t>(by) * top->bufferWidth + bx];
  *color = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  return TRUE;
}
