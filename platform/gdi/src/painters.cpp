// The classic painters: edges, frame controls and the focus rectangle, and the symbol shapes
// they share with the symbol face. Marks are drawn without anti-aliasing.
#include <algorithm>
#include <cmath>

#include "platform/gdi/painter.h"
#include "textdraw.h"

namespace {

// Draws edges, frame controls and the focus rectangle from one-pixel fills and from marks defined
// as shapes in a unit square. Each public call opens a PaintCall, which takes the layer lock and
// finds the DC, checks its arguments, records itself if it is outermost, and then paints through a
// DcAccess. Edge and ButtonFace shrink the rectangle they are given, so whatever is painted next
// lands inside the frame. MarkCovers answers for a single point and knows nothing of pixels;
// PaintMark asks it about each pixel's centre.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  // The position of the nearest point along the segment, 0 at a and 1 at b. The two ends must
  // differ, or this divides zero by zero.
  double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// The point is inside when it lies on the same side of all three edges. Either sign is accepted,
// so the corners may be given clockwise or anticlockwise, and points on an edge count as inside.
bool InTriangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy) {
  auto side = [&](double x1, double y1, double x2, double y2) { return (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1); };
  const double a = side(ax, ay, bx, by), b = side(bx, by, cx, cy), c = side(cx, cy, ax, ay);
  return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

bool InBox(double px, double py, double l, double t, double r, double b) { return px >= l && px < r && py >= t && py < b; }

// A box with a hollow middle: 0.08 thick at the left, right and bottom, and top thick along the
// upper side, which serves as a window's title bar.
bool InFrame(double px, double py, double l, double t, double r, double b, double top) {
  return InBox(px, py, l, t, r, b) && !InBox(px, py, l + 0.08, t + top, r - 0.08, b - 0.08);
}

}  // namespace

// x and y run from 0 to 1 across the mark's square, with y growing downwards, so kUp has its tip
// at 0.35 and its base at 0.65. A stroke's limit is half its thickness: 0.1 makes the check mark
// 0.2 thick.
bool MarkCovers(Mark mark, double x, double y) {
  switch (mark) {
    case Mark::kNone: return false;
    case Mark::kCheck:
      return SegmentDistance(x, y, 0.22, 0.5, 0.42, 0.7) < 0.1 || SegmentDistance(x, y, 0.42, 0.7, 0.8, 0.3) < 0.1;
    case Mark::kBullet: return std::hypot(x - 0.5, y - 0.5) < 0.18;
    case Mark::kUp: return InTriangle(x, y, 0.2, 0.65, 0.8, 0.65, 0.5, 0.35);
    case Mark::kDown: return InTriangle(x, y, 0.2, 0.35, 0.8, 0.35, 0.5, 0.65);
    case Mark::kLeft: return InTriangle(x, y, 0.65, 0.2, 0.65, 0.8, 0.35, 0.5);
    case Mark::kRight: return InTriangle(x, y, 0.35, 0.2, 0.35, 0.8, 0.65, 0.5);
    case Mark::kSmallDown: return InTriangle(x, y, 0.3, 0.4, 0.7, 0.4, 0.5, 0.6);
    case Mark::kClose:
      return SegmentDistance(x, y, 0.25, 0.25, 0.75, 0.75) < 0.08 || SegmentDistance(x, y, 0.75, 0.25, 0.25, 0.75) < 0.08;
    case Mark::kMin: return InBox(x, y, 0.25, 0.65, 0.65, 0.77);
    case Mark::kMax: return InFrame(x, y, 0.2, 0.2, 0.8, 0.8, 0.16);
    case Mark::kRestore:
      // The lower-left window is in front. The other frame is cut off wherever the front window's
      // whole box lies, not just its border, so it does not show through the hollow middle.
      return InFrame(x, y, 0.2, 0.42, 0.6, 0.8, 0.14) ||
             (InFrame(x, y, 0.4, 0.2, 0.8, 0.58, 0.14) && !InBox(x, y, 0.2, 0.42, 0.6, 0.8));
  }
  return false;
}

namespace {

// A painter's call: the DC's pixels, written through its clip.
struct PaintCall {
  // Must stay ahead of dc: members are initialized in order, so the lock is held before the handle
  // is looked up and until the painter returns.
  GdiCall call;
  DcObject* dc;
  explicit PaintCall(HDC handle) : dc(FindGdi<DcObject>(handle)) {}
};

void Fill(DcAccess& a, int l, int t, int r, int b, int color) { FillDcRect(a, RECT{l, t, r, b}, nullptr, SysColor(color)); }

// One ring of an edge; top-left first so the bottom and right lines run the full length.
void Ring(DcAccess& a, const RECT& r, UINT sides, int topLeft, int bottomRight) {
  if (sides & BF_TOP) Fill(a, r.left, r.top, r.right, r.top + 1, topLeft);
  if (sides & BF_LEFT) Fill(a, r.left, r.top, r.left + 1, r.bottom, topLeft);
  if (sides & BF_BOTTOM) Fill(a, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  if (sides & BF_RIGHT) Fill(a, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

// Moves in only the sides that were drawn, so a side left out of the flags keeps its full extent
// for the next ring and the face.
void Inset(RECT* r, UINT sides) {
  if (sides & BF_LEFT) ++r->left;
  if (sides & BF_TOP) ++r->top;
  if (sides & BF_RIGHT) --r->right;
  if (sides & BF_BOTTOM) --r->bottom;
}

// Draws the edge on r and leaves r at its interior.
void Edge(DcAccess& a, RECT* r, UINT edge, UINT sides) {
  // BDR_OUTER and BDR_INNER each cover a raised and a sunken bit; if both are set, raised wins.
  // With both rings and all sides, (0,0,10,10) becomes (2,2,8,8).
  if (edge & BDR_OUTER) {
    if (edge & BDR_RAISEDOUTER) Ring(a, *r, sides, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else Ring(a, *r, sides, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Inset(r, sides);
  }
  if (edge & BDR_INNER) {
    if (edge & BDR_RAISEDINNER) Ring(a, *r, sides, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else Ring(a, *r, sides, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    Inset(r, sides);
  }
}

// Sets the pixels of r (DC coordinates) where the mark covers the unit square over r.
void PaintMark(DcAccess& a, const RECT& r, Mark mark, COLORREF color) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Also keeps the divisions by w and h below from dividing by zero.
  if (w <= 0 || h <= 0) return;
  Surface& s = a.surface();
  const POINT o = a.dc()->origin;
  const RECT box = ToSurface(*a.dc(), r.left, r.top, r.right, r.bottom);
  // The boxes are in surface coordinates, so the origin is taken off again before scaling. The
  // added 0.5 samples the pixel's centre: in a mark 10 wide, the first column is tested at 0.05
  // and the last at 0.95.
  ForEachClipBox(a.clip(), box, [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x)
        if (MarkCovers(mark, (x - o.x - r.left + 0.5) / w, (y - o.y - r.top + 0.5) / h))
          s.Row(y)[x] = s.Store(PixelOf(color));
  });
}

// The largest centred square of r.
RECT Square(const RECT& r) {
  // A rectangle (0,0,20,10) gives (5,0,15,10). An empty or inverted one gives a side of zero or
  // less, which the users of the result must cope with.
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  const int x = r.left + (r.right - r.left - side) / 2, y = r.top + (r.bottom - r.top - side) / 2;
  return RECT{x, y, x + side, y + side};
}

void RadioButton(DcAccess& a, const RECT& r, UINT state) {
  const RECT sq = Square(r);
  const double side = sq.right - sq.left;
  if (side <= 0) return;
  const bool inactive = state & DFCS_INACTIVE;
  const int inside = inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW;
  Surface& s = a.surface();
  const POINT o = a.dc()->origin;
  const double c = side / 2;
  ForEachClipBox(a.clip(), ToSurface(*a.dc(), sq.left, sq.top, sq.right, sq.bottom), [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) {
        // Offset of the pixel's centre from the circle's centre. With side 12, c is 6: distances
        // over 5 are the outer ring, over 4 the inner ring, and the rest is the inside, with a dot
        // of radius 2 when checked.
        const double dx = x - o.x - sq.left + 0.5 - c, dy = y - o.y - sq.top + 0.5 - c;
        const double d = std::hypot(dx, dy);
        // Splits the circle along the diagonal from bottom left to top right, so the upper-left
        // half gets the shadow colours and the button looks sunken.
        const bool upper = dx + dy < 0;
        int color = -1;
        // Pixels outside the circle keep what was there; the corners of the square are not filled.
        if (d > c) continue;
        // Flat and mono have a single ring. The value -2 is no system colour index but stands for
        // plain black, and is turned into pixel 0 when stored.
        if (state & (DFCS_FLAT | DFCS_MONO)) color = d > c - 1 ? (state & DFCS_MONO ? -2 : COLOR_BTNSHADOW) : inside;
        else if (d > c - 1) color = upper ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
        else if (d > c - 2) color = upper ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
        else color = inside;
        if ((state & DFCS_CHECKED) && d < side / 6) color = inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
        s.Row(y)[x] = s.Store(PixelOf(color == -2 ? 0 : SysColor(color)));
      }
  });
}

// A raised (pushed: sunken, flat: one shadow line) button's frame and face; r becomes the face.
void ButtonFace(DcAccess& a, RECT* r, UINT state) {
  if (state & DFCS_FLAT) {
    Ring(a, *r, BF_RECT, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    Inset(r, BF_RECT);
  } else {
    Edge(a, r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  Fill(a, r->left, r->top, r->right, r->bottom, COLOR_BTNFACE);
}

// Takes r by value, since the frame code shrinks it. False means a kind not drawn here, which
// DrawFrameControl passes on as FALSE.
bool Button(DcAccess& a, RECT r, UINT state) {
  const UINT kind = state & 0xFF;
  const bool inactive = state & DFCS_INACTIVE;
  if (kind == DFCS_BUTTONRADIO) {
    RadioButton(a, r, state);
    return true;
  }
  if (kind == DFCS_BUTTONPUSH) {
    ButtonFace(a, &r, state);
    return true;
  }
  if (kind != DFCS_BUTTONCHECK) return false;
  if (state & DFCS_MONO) {
    // The whole box is filled black and then shrunk; the interior fill below leaves one pixel of
    // black as the border.
    FillDcRect(a, r, nullptr, 0);
    Inset(&r, BF_RECT);
  } else if (state & DFCS_FLAT) {
    Ring(a, r, BF_RECT, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    Inset(&r, BF_RECT);
  } else {
    Edge(a, &r, EDGE_SUNKEN, BF_RECT);
  }
  Fill(a, r.left, r.top, r.right, r.bottom, inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW);
  // The check mark is stretched over the whole interior, not its centred square, so a box that is
  // not square distorts it.
  if (state & DFCS_CHECKED) PaintMark(a, r, Mark::kCheck, SysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  return true;
}

// A raised (pushed: sunken) button with a mark on it.
void MarkedButton(DcAccess& a, RECT r, UINT state, Mark mark) {
  ButtonFace(a, &r, state);
  PaintMark(a, Square(r), mark, SysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

void SizeGrip(DcAccess& a, const RECT& r) {
  Fill(a, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  const RECT sq = Square(r);
  const int side = sq.right - sq.left;
  // Three diagonal pairs of lines towards the bottom-right corner.
  for (int line = 0; line < 3; ++line)
    for (int k = 0; k < 2; ++k) {
      // Column where the line meets the bottom row; it climbs from there to the right edge. With
      // side 12 the pairs start at 10 and 9, 6 and 5, 2 and 1, leaving two free columns between
      // pairs.
      const int d = side - 1 - (line * 4 + k + 1) * side / 12;
      const int color = k == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
      // For an empty square d is -1, and without the test on d the loop would still paint one
      // pixel.
      for (int i = 0; i <= side - 1 - d && d >= 0; ++i)
        Fill(a, sq.left + d + i, sq.bottom - 1 - i, sq.left + d + i + 1, sq.bottom - i, color);
    }
}

}  // namespace

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  PaintCall p(dc);
  if (!p.dc) return FALSE;
  // Flags outside these, such as the diagonal ones, make the call fail before anything is recorded
  // or drawn.
  if (!rect || (edge & ~0xFu) || (flags & ~static_cast<UINT>(BF_RECT | BF_MIDDLE | BF_ADJUST))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (p.call.outermost()) p.dc->Record("DrawEdge", POINT{0, 0}, *rect, edge | (flags << 16));
  DcAccess a(p.dc, true);
  RECT r = *rect;
  if (a.valid()) {
    Edge(a, &r, edge, flags & BF_RECT);
    if (flags & BF_MIDDLE) Fill(a, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  }
  // Worked out afresh from the caller's rectangle, since r has moved only if there were pixels to
  // draw on. A raised edge on all sides turns (0,0,100,20) into (2,2,98,18).
  if (flags & BF_ADJUST) {
    RECT inner = *rect;
    for (UINT ring : {static_cast<UINT>(BDR_OUTER), static_cast<UINT>(BDR_INNER)})
      if (edge & ring) Inset(&inner, flags & BF_RECT);
    *rect = inner;
  }
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  PaintCall p(dc);
  if (!p.dc) return FALSE;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (p.call.outermost()) p.dc->Record("DrawFrameControl", POINT{0, 0}, *rect, type | (state << 8));
  DcAccess a(p.dc, true);
  const RECT r = *rect;
  // The low byte selects the control within its type; the higher bits are modifiers such as pushed
  // or inactive. For scroll, caption and menu it indexes the marks array, so the order of those
  // arrays must follow the DFCS_ values.
  const UINT kind = state & 0xFF;
  switch (type) {
    case DFC_BUTTON: return Button(a, r, state) ? TRUE : FALSE;
    case DFC_SCROLL: {
      const Mark marks[] = {Mark::kUp, Mark::kDown, Mark::kLeft, Mark::kRight};
      if (kind == DFCS_SCROLLSIZEGRIP) SizeGrip(a, r);
      else if (kind < 4) MarkedButton(a, r, state, marks[kind]);
      else return FALSE;
      return TRUE;
    }
    case DFC_CAPTION: {
      const Mark marks[] = {Mark::kClose, Mark::kMin, Mark::kMax, Mark::kRestore};
      if (kind >= 4) return FALSE;
      MarkedButton(a, r, state, marks[kind]);
      return TRUE;
    }
    case DFC_MENU: {
      const Mark marks[] = {Mark::kRight, Mark::kCheck, Mark::kBullet};
      if (kind >= 3) return FALSE;
      FillDcRect(a, r, nullptr, RGB(255, 255, 255));
      PaintMark(a, Square(r), marks[kind], RGB(0, 0, 0));
      return TRUE;
    }
    default: return FALSE;
  }
}

// Inverts every other pixel along the border instead of painting a colour, so each pixel may be
// visited only once per call; a second visit would undo the first.
BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  PaintCall p(dc);
  if (!p.dc) return FALSE;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (p.call.outermost()) p.dc->Record("DrawFocusRect", POINT{0, 0}, *rect);
  DcAccess a(p.dc, true);
  if (!a.valid() || rect->left >= rect->right || rect->top >= rect->bottom) return TRUE;
  Surface& s = a.surface();
  const POINT o = p.dc->origin;
  const RECT& r = *rect;
  // The checkerboard is counted from the rectangle's own corner, not the surface's: offsets 0, 2,
  // 4 in the top row, 1, 3, 5 in the row below. Clipping therefore does not shift the pattern.
  auto invert = [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x)
        if ((((x - o.x - r.left) + (y - o.y - r.top)) & 1) == 0) s.Row(y)[x] = s.Store(~s.Row(y)[x]);
  };
  // The vertical sides leave out the first and last rows, so the corners belong to the horizontal
  // sides alone. Up to a height of 2 they are empty and get skipped.
  const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                         {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  for (const RECT& side : sides) {
    if (side.left >= side.right || side.top >= side.bottom) continue;
    // A rectangle one pixel high or wide has one line, inverted once.
    if ((&side == &sides[1] && r.bottom - 1 == r.top) || (&side == &sides[3] && r.right - 1 == r.left)) continue;
    ForEachClipBox(a.clip(), ToSurface(*p.dc, side.left, side.top, side.right, side.bottom), invert);
  }
  return TRUE;
}
