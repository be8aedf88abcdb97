// Lines, rectangles, ellipses, fills and single pixels.
#include <algorithm>
#include <cmath>

#include "paint.h"
#include "platform/gdi/dc.h"

namespace {

DcObject* DrawingDc(HDC dc) { return FindGdi<DcObject>(dc); }

// The DC and brush of FillRect and FrameRect; null when either is not there.
DcObject* RectCall(const GdiCall& call, const char* name, HDC dc, const RECT* rect, HBRUSH brush,
                   GdiObject** brushObject) {
  // The DC, the rectangle and the brush are checked in this order, and the call is recorded after
  // all three, so a refused call leaves no record. The GdiCall belongs to the caller because it
  // must span the whole drawing call.
  DcObject* d = DrawingDc(dc);
  if (!d) return nullptr;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *brushObject = ResolveBrush(brush);
  if (!*brushObject) return nullptr;
  if (call.outermost()) d->Record(name, POINT{0, 0}, *rect);
  return d;
}

// x2 is exclusive and an empty span draws nothing, so Ellipse can pass an inner span that does not
// exist without a test of its own.
void FillSpan(DcAccess& a, int64_t x1, int64_t x2, int64_t y, const BrushPaint& brush) {
  if (x2 <= x1) return;
  FillSurfaceRect(a, ToSurface(*a.dc(), x1, y, x2, y + 1), brush);
}

// The x span [lo, hi] of the ellipse in box l..r-1 x t..b-1 on row y (pixel centres inside),
// mirrored from the left so that the shape is symmetric about its centre. False: no span.
bool EllipseSpan(int64_t l, int64_t t, int64_t r, int64_t b, int64_t y, int64_t* lo, int64_t* hi) {
  // In the box 0..4 x 0..4, row 0 has its centre 1.5 above the middle, which gives a half width of
  // about 1.32 and lo = ceil(0.18) = 1, hi = 4 - 1 - 1 = 2. Row 1 gives 0..3, and rows 2 and 3
  // repeat rows 1 and 0.
  const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // Keeps the divisions below from meeting zero, and answers for the inner box of Ellipse when the
  // pen is wider than the figure.
  if (rx <= 0 || ry <= 0) return false;
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  // Lower rows are computed as their upper counterparts, so rounding cannot make the two halves
  // differ: in a box of rows 0..3, row 3 is worked out as row 0.
  const int64_t mirrored = y - t < b - 1 - y ? y : t + b - 1 - y;  // the upper half's row
  const double d = (mirrored + 0.5 - cy) / ry;
  if (d * d > 1.0) return false;
  const double halfWidth = rx * std::sqrt(1.0 - d * d);
  *lo = static_cast<int64_t>(std::ceil(cx - halfWidth - 0.5));
  *hi = l + r - 1 - *lo;
  // A very narrow ellipse may pass between two pixel centres, in which case lo ends up above hi.
  // Both outputs have been written by then, so a caller must not use them after false.
  return *lo <= *hi;
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  GdiCall call;
  DcObject* d = DrawingDc(dc);
  if (!d) return FALSE;
  if (call.outermost()) d->Record("MoveToEx", POINT{x, y});
  // The old position has to be handed out before the next line replaces it.
  if (previous) *previous = d->position;
  d->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  GdiCall call;
  DcObject* d = DrawingDc(dc);
  if (!d) return FALSE;
  if (call.outermost()) d->Record("LineTo", POINT{x, y});
  DcAccess a(d, true);
  // Starts at 0 for each call, so nothing carries over from one LineTo to the next.
  int64_t style = 0;
  DrawPenLine(a, CurrentPen(*d), d->position, POINT{x, y}, &style);
  // Set after drawing, since the old position is the start of the line. It moves even when
  // clipping hides the whole line.
  d->position = POINT{x, y};
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  GdiCall call;
  DcObject* d = DrawingDc(dc);
  if (!d) return FALSE;
  // The corners may come in either order. After sorting, right and bottom are exclusive, as the -
  // 1 in the code below shows.
  const RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (call.outermost()) d->Record("Rectangle", POINT{0, 0}, r);
  if (r.right == r.left || r.bottom == r.top) return TRUE;
  DcAccess a(d, true);
  const PenObject* pen = CurrentPen(*d);
  const BrushPaint brush(d->brush, *d);
  const int64_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
  if (pen->style == PS_NULL) {
    // The null pen leaves the brush one pixel short on the right and at the bottom.
    FillSurfaceRect(a, ToSurface(*d, l, t, rr - 1, b - 1), brush);
    return TRUE;
  }
  // The fill leaves a one-pixel rim for the outline. For 0,0,10,5 it covers columns 1..8 and rows
  // 1..3, and the pen's path runs along columns 0 and 9 and rows 0 and 4. It comes first so that a
  // wider pen lies over it.
  FillSurfaceRect(a, ToSurface(*d, l + 1, t + 1, rr - 1, b - 1), brush);
  const POINT corners[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                            {r.left, r.bottom - 1}, {r.left, r.top}};
  // One counter runs through all four sides, so the pen's pattern goes on round the corners
  // instead of starting afresh on each side.
  int64_t style = 0;
  for (int i = 0; i < 4; ++i) DrawPenLine(a, pen, corners[i], corners[i + 1], &style);
  if (rr - l == 1 && b - t == 1) {  // a one-pixel figure has no path steps
    int64_t dot = 0;
    DrawPenLine(a, pen, corners[0], POINT{r.left + 1, r.top}, &dot);
  }
  return TRUE;
}

// Works row by row with two spans from EllipseSpan: the outer one from the box, the inner one from
// the box shrunk by the pen width. The brush fills the inner span and the pen colour covers what
// is left of the outer one. An empty box gives no spans, so it needs no early return.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  GdiCall call;
  DcObject* d = DrawingDc(dc);
  if (!d) return FALSE;
  const RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (call.outermost()) d->Record("Ellipse", POINT{0, 0}, r);
  DcAccess a(d, true);
  const PenObject* pen = CurrentPen(*d);
  const BrushPaint brush(d->brush, *d);
  int64_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
  const bool nullPen = pen->style == PS_NULL;
  // As in Rectangle, the null pen makes the figure one pixel smaller on the right and at the
  // bottom.
  if (nullPen) {
    --rr;
    --b;
  }
  const int w = nullPen ? 0 : pen->width;
  const RECT clipBox = a.clip().Box();
  // The clip box is in surface coordinates, so the origin is taken off to compare it with y. Rows
  // outside it are not computed at all, which bounds the work for a huge ellipse.
  const int64_t yFirst = std::max<int64_t>(t, int64_t{clipBox.top} - d->origin.y);
  const int64_t yLast = std::min<int64_t>(b - 1, int64_t{clipBox.bottom} - d->origin.y - 1);
  Surface& s = a.surface();
  const uint32_t penPixel = s.Store(PixelOf(pen->color));
  for (int64_t y = yFirst; y <= yLast; ++y) {
    int64_t lo, hi;
    if (!EllipseSpan(l, t, rr, b, y, &lo, &hi)) continue;
    int64_t ilo = hi + 1, ihi = hi;  // the inner span, empty unless the pen leaves one
    if (w == 0) {
      ilo = lo;
    } else if (!EllipseSpan(l + w, t + w, rr - w, b - w, y, &ilo, &ihi)) {
      // EllipseSpan may have written a crossed pair before it returned false, so the empty span is
      // set again.
      ilo = hi + 1;
      ihi = hi;
    }
    FillSpan(a, ilo, ihi + 1, y, brush);
    if (w == 0) continue;
    // The outline: the outer span outside the inner one, in the pen's colour.
    const int64_t sy = y + d->origin.y;
    // x2 is exclusive. The span is one row high, so the y values of each clip box tell nothing new
    // and are ignored.
    auto paint = [&](int64_t x1, int64_t x2) {
      const RECT span = ToSurface(*d, x1, y, x2, y + 1);
      ForEachClipBox(a.clip(), span, [&](int px1, int, int px2, int) {
        std::fill(s.Row(static_cast<int>(sy)) + px1, s.Row(static_cast<int>(sy)) + px2, penPixel);
      });
    };
    if (ilo > ihi) {
      paint(lo, hi + 1);
    } else {
      // In a 10x10 circle with a one-pixel pen, row 5 has the outer span 0..9 and the inner span
      // 1..8, so the pen paints column 0 and column 9.
      paint(lo, ilo);
      paint(ihi + 1, hi + 1);
    }
  }
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  GdiCall call;
  GdiObject* b = nullptr;
  DcObject* d = RectCall(call, "FillRect", dc, rect, brush, &b);
  if (!d) return 0;
  DcAccess a(d, true);
  FillSurfaceRect(a, ToSurface(*d, rect->left, rect->top, rect->right, rect->bottom), BrushPaint(b, *d));
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  GdiCall call;
  GdiObject* b = nullptr;
  DcObject* d = RectCall(call, "FrameRect", dc, rect, brush, &b);
  if (!d) return 0;
  const int64_t l = rect->left, t = rect->top, r = rect->right, bt = rect->bottom;
  // An empty or reversed rectangle counts as success with nothing drawn. The strips below rely on
  // at least one row and one column.
  if (r <= l || bt <= t) return 1;
  DcAccess a(d, true);
  const BrushPaint paint(b, *d);
  FillSurfaceRect(a, ToSurface(*d, l, t, r, t + 1), paint);
  FillSurfaceRect(a, ToSurface(*d, l, bt - 1, r, bt), paint);
  // The sides leave out the first and last row, which the strips above have already painted. For
  // 0,0,4,3 each side is the single pixel in row 1.
  FillSurfaceRect(a, ToSurface(*d, l, t + 1, l + 1, bt - 1), paint);
  FillSurfaceRect(a, ToSurface(*d, r - 1, t + 1, r, bt - 1), paint);
  return 1;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  GdiCall call;
  DcObject* d = DrawingDc(dc);
  if (!d) return CLR_INVALID;
  if (call.outermost()) d->Record("SetPixel", POINT{x, y}, RECT{0, 0, 0, 0}, color);
  DcAccess a(d, true);
  // The sum is made in 64 bits because x plus the origin can exceed an int. The range test must
  // come before the casts, or a wrapped value could pass for a point inside the clip.
  const int64_t sx = int64_t{x} + d->origin.x, sy = int64_t{y} + d->origin.y;
  if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX ||
      !a.clip().Contains(static_cast<int>(sx), static_cast<int>(sy)))
    return CLR_INVALID;
  uint32_t& pixel = a.surface().Row(static_cast<int>(sy))[sx];
  pixel = a.surface().Store(PixelOf(color));
  // Returns the colour as the surface stored it, which can differ from the one asked for.
  return ColorOf(pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  GdiCall call;
  DcObject* d = DrawingDc(dc);
  if (!d) return CLR_INVALID;
  // Access is asked for with false, unlike in the drawing functions, because nothing is written.
  // The call is not recorded either.
  DcAccess a(d, false);
  const int64_t sx = int64_t{x} + d->origin.x, sy = int64_t{y} + d->origin.y;
  if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX ||
      !a.clip().Contains(static_cast<int>(sx), static_cast<int>(sy)))
    return CLR_INVALID;
  return ColorOf(a.surface().Row(static_cast<int>(sy))[sx]);
}
